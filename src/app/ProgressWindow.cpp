#include "app/ProgressWindow.h"

#include "widgets/BorderlessFrame.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setModal(false);

    auto* frame = new BorderlessFrame(QStringLiteral("  Progress"), this);
    m_captionLabel = new QLabel(QStringLiteral("Task Progress"), frame);
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));
    m_progressBar = new QProgressBar(frame);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    frame->body()->addWidget(m_captionLabel);
    frame->body()->addWidget(m_progressBar);
    resize(int(Twips::toPixels(5400)), int(Twips::toPixels(1400)));
}

void ProgressWindow::show()
{
    QDialog::show();
    // The first processEvents after showing paints the window at once.
    m_sincePainted.invalidate();
}

void ProgressWindow::setProperties(const QString& caption, int maximum, bool showBar)
{
    m_captionLabel->setText(caption);
    if (maximum > 0)
        m_progressBar->setMaximum(maximum);
    m_progressBar->setVisible(showBar);
}

void ProgressWindow::updateValue(int value)
{
    // QProgressBar itself ignores a value outside its range.
    m_progressBar->setValue(value);
}

void ProgressWindow::close()
{
    QDialog::close();
}

void ProgressWindow::processEvents()
{
    // A loop over thousands of chainages calls this once per chainage; the
    // screen shows no more than a few dozen pictures a second, so events are
    // processed at most once per kRepaintInterval.
    if (m_sincePainted.isValid() && m_sincePainted.elapsed() < kRepaintIntervalMs)
        return;
    // Repaints only: a long run may hold an open transaction, and an edit
    // typed meanwhile must not land inside it (a failed run would roll it back).
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePainted.start();
}

QString ProgressWindow::caption() const
{
    return m_captionLabel->text();
}

int ProgressWindow::maximum() const
{
    return m_progressBar->maximum();
}

int ProgressWindow::value() const
{
    return m_progressBar->value();
}

bool ProgressWindow::barVisible() const
{
    return !m_progressBar->isHidden();
}

void ProgressWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    centre();
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centre();
}

void ProgressWindow::centre()
{
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
}
