#include "widgets/BorderlessFrame.h"

#include "widgets/TitleStrip.h"

#include <QVBoxLayout>

BorderlessFrame::BorderlessFrame(const QString& title, QWidget* dialog) : QFrame(dialog)
{
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Raised);
    m_title = new TitleStrip(title, this);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(10, 8, 10, 10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(m_body, 1);

    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
}
