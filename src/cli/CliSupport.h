#pragma once

#include "core/ErrorSink.h"

#include <QMap>
#include <QStringList>


class Database;

// Exit status of orvelta-cli.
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

void printError(const QString& text);
void printLine(const QString& text);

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

// Opens FILE with DatabasePassword from the credentials file; prints the
// reason and returns false when it cannot.
bool openProject(Database& db, const QString& path);
