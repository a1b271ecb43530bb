#pragma once

#include <QLabel>
#include <QPointF>

// The title strip of a borderless dialog: a label across its top by
// which the window is dragged. A drag starts moving the window only once the
// pointer has left a small square around the press point (kThresholdTwips in
// either direction), so that a click on the strip never nudges the window.
class TitleStrip : public QLabel {
    Q_OBJECT
public:
    static constexpr double kThresholdTwips = 30.0;

    explicit TitleStrip(const QString& text, QWidget* parent = nullptr);

    // The three steps of a drag, positions in twips relative to the strip.
    // The press point stays fixed while the window follows the pointer: the
    // strip moves with the window, so the pointer returns to the same place
    // on it.
    void press(const QPointF& twips);
    void moveTo(const QPointF& twips);
    void release();
    bool dragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF m_pressTwips; // where the drag was pressed, in strip twips
    bool m_dragging = false;
};
