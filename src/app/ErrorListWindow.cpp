#include "app/ErrorListWindow.h"

#include "core/ApplicationState.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextOption>
#include <QVBoxLayout>

ErrorListWindow::ErrorListWindow(ApplicationState& state, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state)
{
    setObjectName(QStringLiteral("ErrorListWindow"));
    setWindowTitle(QStringLiteral("Errors encountered"));
    setModal(false);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_textBox = new QPlainTextEdit(this);
    m_textBox->setObjectName(QStringLiteral("textBox"));
    // The list is a record of what went wrong, not a place to type.
    m_textBox->setReadOnly(true);
    // Long messages wrap at the window's width, which the user may change.
    m_textBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textBox->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    // The limits the level checks apply (the checks' own messages do not
    // name them), shown once above the list when a level check reports.
    m_rangesLabel = new QLabel(QStringLiteral("Accepted by the level checks: levels from 50 to 200, "
                                              "offsets within \u00b1100."),
                               this);
    m_rangesLabel->setObjectName(QStringLiteral("rangesLabel"));
    m_rangesLabel->setWordWrap(true);
    m_rangesLabel->hide();

    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    auto* list = new QVBoxLayout;
    list->addWidget(m_rangesLabel);
    list->addWidget(m_textBox, 1);
    top->addLayout(list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    setSizeGripEnabled(true);
    setMinimumSize(320, 160);
    resize(560, 260);
}

void ErrorListWindow::showError(const QString& message)
{
    if (!m_state.errorWindowOpen) {
        m_state.errorWindowOpen = true;
        show();
    }
    displayMessage(message);
    raise();
}

void ErrorListWindow::clearMessages()
{
    if (m_state.errorWindowOpen)
        close();
}

void ErrorListWindow::displayMessage(const QString& errorText)
{
    if (m_text.isEmpty())
        m_text = errorText;
    else
        m_text += QStringLiteral("\r\n") + errorText;
    m_textBox->appendPlainText(errorText);
    if (errorText.contains(QLatin1String("Values not in acceptable range")))
        m_rangesLabel->show();
}

QString ErrorListWindow::text() const
{
    return m_text;
}

bool ErrorListWindow::showsAcceptedRanges() const
{
    return !m_rangesLabel->isHidden();
}

void ErrorListWindow::closeEvent(QCloseEvent* event)
{
    unload();
    QDialog::closeEvent(event);
}

void ErrorListWindow::done(int result)
{
    unload();
    QDialog::done(result);
}

void ErrorListWindow::unload()
{
    m_state.errorWindowOpen = false;
    m_text.clear();
    m_textBox->clear();
    m_rangesLabel->hide();
}
