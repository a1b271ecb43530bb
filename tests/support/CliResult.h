#pragma once

#include <QString>
#include <QStringList>

// How a run of a program ended and what it wrote, a line to an entry (blank
// lines dropped).
struct CliResult {
    int exitCode = -1; // -1: it crashed, did not start or did not end in time
    QStringList out;
    QStringList err;
};

// orvelta-cli beside the test executable.
QString cliPath();
// Whether orvelta-cli was built beside the tests.
bool cliBuilt();
// Runs the program with these arguments and waits up to two minutes for it.
CliResult runProgram(const QString& program, const QStringList& args);
// Runs orvelta-cli; a locale ("de_DE.UTF-8") sets LC_ALL and LANG for it.
CliResult runCli(const QStringList& args, const QString& locale = QString());

// The outside readers of exported files: Python scripts in tests/readers
// that read a file with a library we did not write (ezdxf, openpyxl).
// Whether python3 can import module.
bool hasPythonModule(const QString& module);
// Runs tests/readers/SCRIPT with these arguments.
CliResult runReader(const QString& script, const QStringList& args);
