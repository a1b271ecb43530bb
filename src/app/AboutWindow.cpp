#include "app/AboutWindow.h"

#include "widgets/GuiResources.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    GuiResources::load();
    setObjectName(QStringLiteral("AboutWindow"));
    setModal(true);
    const QPixmap picture(QStringLiteral(":/pictures/About.gif"));
    setFixedSize(picture.isNull() ? QSize(500, 280) : picture.size());

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("picture"));
    background->setPixmap(picture);
    background->setGeometry(rect());

    m_versionLabel = new QLabel(versionText(ORVELTA_VERSION_MAJOR, ORVELTA_VERSION_MINOR, ORVELTA_VERSION_PATCH), this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setStyleSheet(QStringLiteral("color: #1d3a5c; font-weight: bold;"));
    m_versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Placed in the clear band the picture leaves for it, bottom right.
    m_versionLabel->setGeometry(width() - 200, height() - 58, 180, 20);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/Orvelta.png")));
    icon->setGeometry(width() - 78, 26, 48, 48);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Clicks anywhere, label included, reach the window.
    background->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_versionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString AboutWindow::versionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString AboutWindow::versionLabelText() const
{
    return m_versionLabel->text();
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty() || event->key() == Qt::Key_Escape) {
        event->accept();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
