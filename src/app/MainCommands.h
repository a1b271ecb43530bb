#pragma once

#include <QString>

#include <memory>

class ApplicationState;
class MainWindow;
class PageDrawing;

// Gives the main window's Data, Edit and section-toolbar entries their work:
// the data sheets and their layouts, record add and delete, the filter
// window, and the ordering of the initial levels by the project's engines.
// The main window itself knows only the sheet interface; this is where the
// windows of the sheets and the engines meet it.
class MainCommands {
public:
    static void wire(MainWindow& main, ApplicationState& state);
    // A page drawing in a new page window (preview, print, Save as PDF)
    // among the main window's children.
    static void showPageWindow(MainWindow& main, std::unique_ptr<PageDrawing> drawing, const QString& title);
};
