#pragma once

#include <QString>

#include <functional>

class ApplicationState;
class MainWindow;
class QWidget;

// Output > "Export DXF...": every cross-section of the current section as a
// DXF drawing (CrossSectionDxf), to a file the user chooses.
class DrawingExportCommands {
public:
    // Asks for the file; "" when the user cancels. Tests answer without a
    // screen.
    using ChooseFile = std::function<QString(QWidget* owner, const QString& suggestedPath)>;
    static ChooseFile standardChooser();

    static void wire(MainWindow& main, ApplicationState& state);
    static void exportDxf(MainWindow& main, ApplicationState& state, const ChooseFile& choose);
};
