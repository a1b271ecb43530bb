#pragma once

#include "TestProject.h"

#include "app/MainWindow.h"
#include "app/ProjectOpener.h"
#include "core/ApplicationState.h"
#include "document/ProjectDocument.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The program's main window on the sample project, with its own document,
// state, prompt and error sink, shown at a fixed size. The tests of the main
// window's commands derive their fixtures from it.
struct MainWindowFixture {
    enum class Engines {
        None,    // the menus and child windows without any engine
        Started, // the project's engines, the design profile not read
        Loaded,  // as opening the project leaves them: the design profile read
    };
    struct Setup {
        QString projectSql{};  // run on the sample project before it is opened
        bool readOnly = false; // the project file made read-only before it is opened
        Engines engines = Engines::Loaded;
        bool wired = true;     // the commands wired as start-up wires them
        QSize size{1000, 700};
    };

    explicit MainWindowFixture(const Setup& setup);
    // Closes the child windows and lets them go.
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    // Runs the events that are due, deferred deletions among them.
    static void settle();

    TestProject project;
    QTemporaryDir folder;
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    ProjectDocument document;
    ProjectSession& session = document.session();
    std::unique_ptr<ProjectOpener> opener;
    std::unique_ptr<MainWindow> main;

private:
    // Gives the main window the engines of the open project.
    void startEngines(Engines engines);
};
