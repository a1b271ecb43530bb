#pragma once

class ApplicationState;
class MainWindow;

// Gives the main window's Data, Edit and section-toolbar entries their work:
// the data sheets and their layouts, record add and delete, the filter
// window, and the ordering of the initial levels by the project's engines.
// The main window itself knows only the sheet interface; this is where the
// windows of the sheets and the engines meet it.
class MainCommands {
public:
    static void wire(MainWindow& main, ApplicationState& state);
};
