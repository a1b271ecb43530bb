#pragma once

#include "TestProject.h"
#include "core/ProgressSink.h"
#include "document/ProjectDocument.h"
#include "plot/SectionViewer.h"
#include "quantity/ProjectEngines.h"

#include <QString>
#include <QVariant>

#include <memory>

// A project (the sample one unless told otherwise), its document open on it
// with section 1 current and the engines of the project, and the viewers
// the tests open on it, shown headless at a fixed size.
class ViewerHarness {
public:
    explicit ViewerHarness(bool sample = true, const QString& fixtureSql = QString());
    ~ViewerHarness();

    SectionViewer* open(SectionViewer::Mode mode, QSize size = QSize(900, 600));
    QVariant scalar(const QString& sql) { return session.database().scalar(sql); }
    // A picture of the viewer, written when ORVELTA_PLOT_SCREENSHOTS names a folder.
    static void snapshot(QWidget* w, const QString& name);

    TestProject project;
    RecordingErrorSink errors;
    NullProgress progress;
    ProjectDocument document;
    ProjectSession& session = document.session();
    ProjectEngines* engines = nullptr; // owned by document
    std::unique_ptr<SectionViewer> viewer;
};
