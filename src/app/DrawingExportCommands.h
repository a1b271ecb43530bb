#pragma once

#include <QString>

#include <functional>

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

    static void wire(MainWindow& main);
    static void exportDxf(MainWindow& main, const ChooseFile& choose);
};
