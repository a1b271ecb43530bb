#include "ViewerHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

ViewerHarness::ViewerHarness(bool sample, const QString& fixtureSql) : project(sample, fixtureSql)
{
    QString error;
    if (!document.openDatabase(project.path(), TestEnvironment::password(), errors, &error))
        qFatal("cannot open the test project: %s", qPrintable(error));
    session.setPackageId(1);
    session.setSectionId(1);
    session.setQuantityResyncNeeded(true);
    engines = document.engines();
    // A project without a design profile still opens; its design is empty.
    const std::optional<QString> failure = engines->designEngine().loadDesignProfile();
    if (sample && failure)
        qFatal("design profile of the sample: %s", qPrintable(*failure));
}

ViewerHarness::~ViewerHarness() = default;

SectionViewer* ViewerHarness::open(SectionViewer::Mode mode, QSize size)
{
    viewer = std::make_unique<SectionViewer>(mode, document, errors, progress);
    viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    viewer->resize(size);
    viewer->show();
    if (!QTest::qWaitForWindowExposed(viewer.get()))
        qWarning("the viewer was not exposed");
    QCoreApplication::processEvents();
    return viewer.get();
}

void ViewerHarness::snapshot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("ORVELTA_PLOT_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
