#pragma once

#include "core/Prompt.h"

// Message boxes of the core on the command line: the text goes to standard
// error and the box is answered with its first button; input boxes are
// cancelled.
class CliPrompt : public Prompt {
public:
    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    QString input(const QString& text, const QString& title, const QString& defaultAnswer) override;
};
