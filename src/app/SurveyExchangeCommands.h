#pragma once

#include <QString>

#include <functional>

class ImportLevelsDialog;
class MainWindow;
class QWidget;

// File > "Import Levels..." and File > "Export LandXML...": levels from a
// CSV file into the current section, and the section's cross-sections out
// as LandXML, both through the main window's document (its import, and
// LandXmlWriter).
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

    static void wire(MainWindow& main);
    static void importLevels(MainWindow& main, const Dialogs& dialogs);
    static void exportLandXml(MainWindow& main, const Dialogs& dialogs);
};
