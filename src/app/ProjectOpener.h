#pragma once

#include <QString>

#include <functional>
#include <memory>

class ApplicationState;
class ErrorSink;
class ProjectEngines;
class Prompt;

// The steps that start-up and the open-database command share: show the
// database chooser, open database on the chosen file with DatabasePassword
// and load the design profile into a new set of project engines.
class ProjectOpener {
public:
    // Shows the chooser modally; it leaves its result in databasePath.
    using Chooser = std::function<void()>;

    enum class Result {
        Opened,        // database open, profile loaded
        OpenFailed,    // the file could not be opened; *error says why
        ProfileFailed, // the profile could not be loaded (message shown); database closed
    };

    ProjectOpener(ApplicationState& state, Prompt& prompt, ErrorSink& errors, Chooser chooser);
    ~ProjectOpener();

    // Shows the chooser; false when it was cancelled.
    bool chooseDatabase();

    // Checks that databasePath opens with DatabasePassword before the
    // current connection is touched, then opens database on it, sets
    // designId to 1 and loads the design profile. A file that does not
    // open leaves the current connection as it was.
    Result openChosenDatabase(QString* error);

    // The engines of the database opened last (null before the first success).
    std::unique_ptr<ProjectEngines> takeEngines();

private:
    ApplicationState& m_state;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    Chooser m_chooser;
    std::unique_ptr<ProjectEngines> m_engines;
};
