#include "cli/CliPrompt.h"

#include "cli/CliSupport.h"

Prompt::Answer CliPrompt::message(const QString& text, const QString&, Icon, Buttons buttons)
{
    printError(text);
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
}

QString CliPrompt::input(const QString& text, const QString&, const QString&)
{
    printError(text);
    return QString();
}
