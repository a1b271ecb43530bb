#pragma once

#include <QString>

// Message boxes and input boxes, behind one interface so that tests answer
// them without a screen.
class Prompt {
public:
    enum class Icon { None, Information, Exclamation, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Prompt() = default;
    virtual Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;
    // The text typed, or "" when the user cancels.
    virtual QString input(const QString& text, const QString& title, const QString& defaultAnswer) = 0;

    void information(const QString& text, const QString& title = QString())
    {
        message(text, title, Icon::Information, Buttons::Ok);
    }
    void exclamation(const QString& text, const QString& title = QString())
    {
        message(text, title, Icon::Exclamation, Buttons::Ok);
    }
};
