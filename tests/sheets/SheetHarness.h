#pragma once

#include "TestProject.h"
#include "core/ApplicationState.h"
#include "document/ProjectDocument.h"

#include <QMdiArea>
#include <QString>
#include <QVariant>

class DataSheetWindow;

// A project, its document open on it, an application state, scripted
// prompts and a shown child-window area in which the tests open real sheets.
class SheetHarness {
public:
    explicit SheetHarness(bool sample = true, const QString& fixtureSql = QString());
    ~SheetHarness();

    // n ground points of section 1 of package 1, five to a chainage (0.02
    // apart) at offsets -10 to 10, levels 100, 101, ... in the sheet's order.
    static QString levelRows(int n);
    // Opens a sheet by its name ("Package", "Sections", "Initial", ...)
    // through its layout; nullptr when the layout refused it.
    DataSheetWindow* open(const QString& sheet);
    QVariant scalar(const QString& sql) { return session.database().scalar(sql); }
    // Runs pending events, deferred deletions of closed windows included.
    static void settle();
    // A picture of a window, written when ORVELTA_SHEETS_SCREENSHOTS names a folder.
    static void snapshot(QWidget* w, const QString& name);

    TestProject project;
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    ProjectDocument document;
    ProjectSession& session = document.session();
    // Deletes the sheets left in it before the document goes.
    QMdiArea area;
};
