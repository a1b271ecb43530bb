#pragma once

#include <QString>
#include <QStringList>

// The command list that bad usage prints on standard error.
QString usageText();
// --help: the synopsis of every command, what each does, the exit status and
// the files read, on standard output. The manual page is made from this text.
int helpCommand(const QStringList& args);
// --version: "orvelta-cli" and ProgramVersion's text.
int versionCommand(const QStringList& args);
