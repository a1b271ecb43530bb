#pragma once

#include <QString>

#include <functional>

class MainWindow;
class QWidget;
struct UserSettings;

// Output > "Export DXF...": the cross-sections of the current section
// (CrossSectionDxf) or its longitudinal section (LongSectionDxf, at the
// scales and datum of the L Section options) as a DXF drawing, to a file
// the user chooses.
class DrawingExportCommands {
public:
    struct Choice {
        QString path; // "" when the user cancels
        bool longSection = false;
    };
    // Asks for the file and the drawing. Tests answer without a screen.
    using ChooseFile = std::function<Choice(QWidget* owner, const QString& suggestedPath)>;
    static ChooseFile standardChooser();

    static void wire(MainWindow& main, const UserSettings& settings);
    static void exportDxf(MainWindow& main, const UserSettings& settings, const ChooseFile& choose);
};
