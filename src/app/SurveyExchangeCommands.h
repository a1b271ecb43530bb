#pragma once

#include <QString>

#include <functional>

class ApplicationState;
class ImportLevelsDialog;
class MainWindow;
class QWidget;

// File > "Import Levels..." and File > "Export LandXML...": levels from a
// CSV file into the current section, and the section's cross-sections out
// as LandXML, both through the core (LevelImporter, LandXmlWriter).
class SurveyExchangeCommands {
public:
    // How the commands ask the user; tests answer without a screen.
    struct Dialogs {
        std::function<QString(QWidget* owner)> chooseCsvFile;
        // Shows the preview; true when the user chose Import.
        std::function<bool(ImportLevelsDialog& preview)> confirmImport;
        std::function<QString(QWidget* owner, const QString& suggestedName)> chooseXmlFile;
    };
    static Dialogs standardDialogs();

    static void wire(MainWindow& main, ApplicationState& state);
    static void importLevels(MainWindow& main, ApplicationState& state, const Dialogs& dialogs);
    static void exportLandXml(MainWindow& main, ApplicationState& state, const Dialogs& dialogs);
};
