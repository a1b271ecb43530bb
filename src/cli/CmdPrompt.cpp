#include "cli/CmdPrompt.h"

#include "cli/CliSupport.h"

Prompt::Answer CmdPrompt::message(const QString& text, const QString&, Icon, Buttons buttons)
{
    printError(text);
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
}

QString CmdPrompt::input(const QString& text, const QString&, const QString&)
{
    printError(text);
    return QString();
}
