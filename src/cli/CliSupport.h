#pragma once

#include "core/ErrorSink.h"

#include <QMap>
#include <QStringList>


class DbError;
class ProjectDocument;

// Exit status of orvelta-cli, the same for the same kind of failure in
// every command:
//   0  the work was done;
//   1  the work found problems in the project's data (the level check,
//      failed formulas, bad rows of an imported file), listed on standard
//      error;
//   2  the command could not do its work: bad usage, or a file it cannot
//      use - a project that cannot be opened or read (missing, wrong
//      password, locked, damaged), an input that cannot be read, an output
//      that cannot be written.
// Every message of a failure names its file and gives the reason in words.
enum CliExit { kExitOk = 0, kExitProblems = 1, kExitUsage = 2 };

// Messages the program would send to the error list, one per line on
// standard error; counts them so that a command can tell whether any came.
class StderrErrorSink : public ErrorSink {
public:
    void showError(const QString& message) override;
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// One line on standard error. The whole text is written: a NUL in it (a
// CSV field can hold one) is shown as \0 instead of ending the line.
void printError(const QString& text);
void printLine(const QString& text);

// A database failure during the work: the message naming the project file,
// and the exit status for a project that cannot be used.
int databaseFailure(const DbError& error);
// An output that cannot be written (message from OutputFile): printed, and
// its exit status.
int outputFailure(const QString& message);

// "--name value" options after the positional arguments.
class CliOptions {
public:
    // Parses args; flags are options without a value. false on a malformed
    // list (unknown option, missing value), with *error set.
    bool parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flags, QString* error);
    const QStringList& positional() const { return m_positional; }
    bool has(const QString& name) const { return m_values.contains(name) || m_flags.contains(name); }
    QString value(const QString& name) const { return m_values.value(name); }
    // Reads an integer or number option; false (and *error) when it is not one.
    bool intValue(const QString& name, int fallback, int* out, QString* error) const;
    bool doubleValue(const QString& name, double* out, QString* error) const;

private:
    QStringList m_positional;
    QMap<QString, QString> m_values;
    QStringList m_flags;
};

// Opens FILE with DatabasePassword from the credentials file as the
// document's database, its engines reporting to errors; prints the reason
// and returns false when it cannot.
bool openProject(ProjectDocument& document, const QString& path, ErrorSink& errors);
