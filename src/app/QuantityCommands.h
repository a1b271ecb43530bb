#pragma once

#include "quantity/EarthworkFactors.h"
#include "quantity/VolumeMethod.h"

#include <QString>

class ApplicationState;
class MainWindow;
class ProjectSession;
class MassHaulWindow;

// Gives the main window its quantity entries: Output > "View Quantity" (and
// the section toolbar's QuantityReport button), the area calculation that a
// double-click on a summary row opens, Output > "Export Quantity Sheet",
// Output > "Volume Method..." (the project's volume method, which the
// summary uses), Output > "Earthwork Factors..." (the design's bulking and
// shrinkage, which the mass haul uses), Output > "Mass Haul Diagram",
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
    // Stores the project's volume method; a file that cannot take it (read
    // only, locked) is named in a message.
    static void setVolumeMethod(MainWindow& main, VolumeMethod method);
    // Output > "Mass Haul Diagram": the quantity run by the project's method,
    // then the diagram with the design's factors in a new child window;
    // nullptr when the run stopped.
    static MassHaulWindow* showMassHaul(MainWindow& main);
    // Stores the current design's earthwork factors, as setVolumeMethod.
    static void setEarthworkFactors(MainWindow& main, const EarthworkFactors& factors);
    // The file name the save dialog suggests: the section's description.
    static QString suggestedFileName(const ProjectSession& session);
};
