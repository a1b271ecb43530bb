#pragma once

#include <QString>

class ApplicationState;
class MainWindow;
class ProjectSession;

// Gives the main window its quantity entries: Output > "View Quantity" (and
// the section toolbar's QuantityReport button), the area calculation that a
// double-click on a summary row opens, Output > "Export Quantity Sheet",
// Output > "Print Quantity" (the quantity report in the page window) and
// Tools > "&Options...".
class QuantityCommands {
public:
    static void wire(MainWindow& main, ApplicationState& state);

    // The steps of "Export Quantity Sheet" once a file is chosen: refuses a
    // folder or a read-only file, asks before replacing a file, runs the
    // quantities and writes the summary (and the area file when withAreas;
    // a path ending in .xlsx gets one workbook, its sheet "Areas" then),
    // then says what was written or why not.
    static void exportQuantitySheet(MainWindow& main, const QString& path, bool withAreas);
    // The file name the save dialog suggests: the section's description.
    static QString suggestedFileName(const ProjectSession& session);
};
