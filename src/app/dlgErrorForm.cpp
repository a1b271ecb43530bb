#include "app/dlgErrorForm.h"

#include "app/core/ApplicationState.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

dlgErrorForm::dlgErrorForm(ApplicationState& state, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state)
{
    setObjectName(QStringLiteral("dlgErrorForm"));
    setWindowTitle(QStringLiteral("Errors encountered"));
    setModal(false);

    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    ErrText = new QPlainTextEdit(this);
    ErrText->setObjectName(QStringLiteral("ErrText"));
    // The list is a record of what went wrong, not a place to type.
    ErrText->setReadOnly(true);
    ErrText->setLineWrapMode(QPlainTextEdit::NoWrap);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(ErrText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(560, 260);
}

void dlgErrorForm::ShowError(const QString& message)
{
    if (!m_state.bnErrorWindowOpen) {
        m_state.bnErrorWindowOpen = true;
        show();
    }
    DisplayMessage(message);
    raise();
}

void dlgErrorForm::DisplayMessage(const QString& strErrText)
{
    if (m_text.isEmpty())
        m_text = strErrText;
    else
        m_text += QStringLiteral("\r\n") + strErrText;
    ErrText->appendPlainText(strErrText);
}

QString dlgErrorForm::text() const
{
    return m_text;
}

void dlgErrorForm::closeEvent(QCloseEvent* event)
{
    unload();
    QDialog::closeEvent(event);
}

void dlgErrorForm::done(int result)
{
    unload();
    QDialog::done(result);
}

void dlgErrorForm::unload()
{
    m_state.bnErrorWindowOpen = false;
    m_text.clear();
    ErrText->clear();
}
