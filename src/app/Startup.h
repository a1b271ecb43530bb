#pragma once

#include "app/ProjectOpener.h"
#include "core/ProgramFolders.h"
#include "document/ProjectDocument.h"

#include <memory>

class ApplicationState;
class ErrorSink;
class MainWindow;
class Prompt;

// The program's start: prepare the projects folder, choose the project
// database, open it as the project's document, load the design profile,
// create the main window on the document, read the settings and show it.
// The help pages come from folders.shared.
class Startup {
public:
    Startup(ApplicationState& state, Prompt& prompt, ErrorSink& errors, ProjectOpener::Chooser chooser,
            const ProgramFolders& folders);
    ~Startup();

    // False when the program is to end (exitCode() says how); true when the
    // main window is shown and the program runs on its events.
    bool run();
    // Chooses and opens the database. A file that does not open is reported
    // and the chooser offered again, so that a wrong choice does not end the
    // program; Cancel ends it, and so does a design profile that does not load.
    bool openProjectDatabase();

    int exitCode() const { return m_exitCode; }
    MainWindow* mainWindow() const { return m_main.get(); }
    ProjectDocument& document() { return m_document; }
    ProjectOpener& opener() { return m_opener; }

private:
    ApplicationState& m_state;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    // The open project: outlives the main window, which shows it.
    ProjectDocument m_document;
    ProjectOpener m_opener;
    ProgramFolders m_folders;
    std::unique_ptr<MainWindow> m_main;
    int m_exitCode = 0;
};
