#pragma once

#include <QString>

#include <functional>

class ErrorSink;
class ProjectDocument;
class Prompt;

// The steps that start-up and the open-database command share: show the
// database chooser, open the chosen file with DatabasePassword as the
// document's database and load the design profile into its new engines.
class ProjectOpener {
public:
    // Shows the chooser modally; returns the chosen file, "" when it was
    // cancelled.
    using Chooser = std::function<QString()>;

    enum class Result {
        Opened,        // database open, profile loaded
        OpenFailed,    // the file could not be opened; *error says why
        ProfileFailed, // the profile could not be loaded (message shown); database closed
    };

    ProjectOpener(ProjectDocument& document, Prompt& prompt, ErrorSink& errors, Chooser chooser);

    // Shows the chooser and makes its answer the session's databasePath;
    // false when it was cancelled.
    bool chooseDatabase();

    // Opens databasePath as the document's database (a file that does not
    // open leaves the current connection as it was), sets designId to 1 and
    // loads the design profile.
    Result openChosenDatabase(QString* error);

private:
    ProjectDocument& m_document;
    Prompt& m_prompt;
    ErrorSink& m_errors;
    Chooser m_chooser;
};
