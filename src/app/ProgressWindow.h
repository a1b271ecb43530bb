#pragma once

#include "core/ProgressSink.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

// The progress window: a borderless, topmost window with a title strip, the
// caption of the running task and a progress bar, centred on the screen.
class ProgressWindow : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void show() override;
    // Caption, the bar's maximum (kept when maximum is not above 0) and whether
    // the bar is visible.
    void setProperties(const QString& caption, int maximum, bool showBar) override;
    // A value outside the bar's range leaves the bar as it was.
    void updateValue(int value) override;
    void close() override;
    void processEvents() override;

    QString caption() const;
    int maximum() const;
    int value() const;
    bool barVisible() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void centre();

    static constexpr qint64 kRepaintIntervalMs = 20;

    QLabel* m_captionLabel;
    QProgressBar* m_progressBar;
    QElapsedTimer m_sincePainted; // since events were last processed
};
