#pragma once

#include "core/Prompt.h"

#include <QPointer>
#include <QWidget>

// Message and input boxes on the screen: QMessageBox and QInputDialog,
// owned by the given window (the main window once it exists).
class MessageBoxPrompt : public Prompt {
public:
    explicit MessageBoxPrompt(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    QString input(const QString& text, const QString& title, const QString& defaultAnswer) override;

private:
    QPointer<QWidget> m_owner;
};
