#pragma once

#include <QString>

#include <functional>

class ImportLandXmlDialog;
class ImportLevelsDialog;
class MainWindow;
class QWidget;

// File > "Import Levels...", "Import LandXML..." and "Export LandXML...":
// levels from a CSV file or a LandXML file into the current section, and the
// section's cross-sections out as LandXML, all through the main window's
// document (its imports, and LandXmlWriter).
class SurveyExchangeCommands {
public:
    // How the commands ask the user; tests answer without a screen.
    struct Dialogs {
        std::function<QString(QWidget* owner)> chooseCsvFile;
        // Shows the preview; true when the user chose Import.
        std::function<bool(ImportLevelsDialog& preview)> confirmImport;
        std::function<QString(QWidget* owner, const QString& suggestedName)> chooseXmlFile;
        std::function<QString(QWidget* owner)> chooseLandXmlFile;
        // Shows the preview of a LandXML file; true when the user chose Import.
        std::function<bool(ImportLandXmlDialog& preview)> confirmLandXmlImport;
    };
    static Dialogs standardDialogs();

    static void wire(MainWindow& main);
    static void importLevels(MainWindow& main, const Dialogs& dialogs);
    static void importLandXml(MainWindow& main, const Dialogs& dialogs);
    static void exportLandXml(MainWindow& main, const Dialogs& dialogs);
};
