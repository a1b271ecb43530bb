#include "app/frmProgress.h"

#include "app/BorderlessFrame.h"
#include "app/Twips.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

frmProgress::frmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setModal(false);

    auto* frame = new BorderlessFrame(QStringLiteral("  Progress"), this);
    progressName = new QLabel(QStringLiteral("Task Progress"), frame);
    progressName->setObjectName(QStringLiteral("progressName"));
    ProgressBar1 = new QProgressBar(frame);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    frame->body()->addWidget(progressName);
    frame->body()->addWidget(ProgressBar1);
    resize(int(Twips::toPixels(5400)), int(Twips::toPixels(1400)));
}

void frmProgress::show()
{
    QDialog::show();
}

void frmProgress::SetProperties(const QString& sCaption, int iMax, bool bnSP)
{
    progressName->setText(sCaption);
    if (iMax > 0)
        ProgressBar1->setMaximum(iMax);
    ProgressBar1->setVisible(bnSP);
}

void frmProgress::UpdateValue(int iVal)
{
    // QProgressBar itself ignores a value outside its range.
    ProgressBar1->setValue(iVal);
}

void frmProgress::close()
{
    QDialog::close();
}

void frmProgress::processEvents()
{
    // Repaints only: a long run may hold an open transaction, and an edit
    // typed meanwhile must not land inside it (a failed run would roll it back).
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString frmProgress::caption() const
{
    return progressName->text();
}

int frmProgress::maximum() const
{
    return ProgressBar1->maximum();
}

int frmProgress::value() const
{
    return ProgressBar1->value();
}

bool frmProgress::barVisible() const
{
    return !ProgressBar1->isHidden();
}

void frmProgress::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    centre();
}

void frmProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centre();
}

void frmProgress::centre()
{
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
}
