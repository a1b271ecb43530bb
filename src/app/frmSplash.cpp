#include "app/frmSplash.h"

#include "app/GuiResources.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    GuiResources::Load();
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    const QPixmap picture(QStringLiteral(":/pictures/About.gif"));
    setFixedSize(picture.isNull() ? QSize(500, 280) : picture.size());

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("picture"));
    background->setPixmap(picture);
    background->setGeometry(rect());

    lblVersion = new QLabel(VersionText(ORVELTA_VERSION_MAJOR, ORVELTA_VERSION_MINOR, ORVELTA_VERSION_PATCH), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setStyleSheet(QStringLiteral("color: #1d3a5c; font-weight: bold;"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Placed in the clear band the picture leaves for it, bottom right.
    lblVersion->setGeometry(width() - 200, height() - 58, 180, 20);
    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/Orvelta.png")));
    Image1->setGeometry(width() - 78, 26, 48, 48);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Clicks anywhere, label included, reach the window.
    background->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblVersion->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString frmSplash::VersionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString frmSplash::versionLabel() const
{
    return lblVersion->text();
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty() || event->key() == Qt::Key_Escape) {
        event->accept();
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
