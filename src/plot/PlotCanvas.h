#pragma once

#include <QImage>
#include <QWidget>

// The viewer's drawing surface: a picture that keeps what is drawn on it.
// Exposure repaints the picture; nothing is recomputed. Mouse releases and
// key presses are handed to the viewer.
class PlotCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    // A new, white picture of that size (pixels); the widget takes its size.
    void clear(QSize size);

signals:
    void released(QPointF position);
    void keyPressed(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_image;
};
