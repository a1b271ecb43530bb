#pragma once

#include <QString>

#include <functional>
#include <memory>

class ApplicationState;
class ErrorSink;
class ProjectEngines;
class Prompt;

// The steps that start-up and the open-database command share: show the
// database chooser, open cnProject on the chosen file with DatabasePassword
// and load the design profile into a new set of project engines.
class ProjectOpener {
public:
    // Shows the chooser modally; it leaves its result in strDatabasePath.
    using Chooser = std::function<void()>;

    enum class Result {
        Opened,        // cnProject open, profile loaded
        OpenFailed,    // the file could not be opened; *error says why
        ProfileFailed, // the profile could not be loaded (message shown); cnProject closed
    };

    ProjectOpener(ApplicationState& state, Prompt& prompt, ErrorSink& errors, Chooser chooser);
    ~ProjectOpener();

    // Shows the chooser; false when it was cancelled.
    bool ChooseDatabase();

    // Checks that strDatabasePath opens with DatabasePassword before the
    // current connection is touched, then opens cnProject on it, sets
    // lngDesignID to 1 and loads the design profile. A file that does not
    // open leaves the current connection as it was.
    Result OpenChosenDatabase(QString* error);

    // The engines of the database opened last (null before the first success).
    std::unique_ptr<ProjectEngines> TakeEngines();

private:
    ApplicationState& m_state;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    Chooser m_chooser;
    std::unique_ptr<ProjectEngines> m_engines;
};
