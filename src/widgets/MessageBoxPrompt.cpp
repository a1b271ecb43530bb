#include "widgets/MessageBoxPrompt.h"

#include <QInputDialog>
#include <QMessageBox>

namespace {

QString boxTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Orvelta") : title;
}

} // namespace

Prompt::Answer MessageBoxPrompt::message(const QString& text, const QString& title, Icon icon, Buttons buttons)
{
    QMessageBox box(m_owner);
    box.setWindowTitle(boxTitle(title));
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString MessageBoxPrompt::input(const QString& text, const QString& title, const QString& defaultAnswer)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(m_owner, boxTitle(title), text, QLineEdit::Normal, defaultAnswer, &ok);
    return ok ? answer : QString();
}
