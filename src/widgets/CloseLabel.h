#pragma once

#include <QLabel>

// The close label of a borderless dialog: an "X" whose background
// turns grey (190, 190, 190) while the pointer is pressed on it and white
// (255, 255, 255) when it is released; a release over it is a click.
class CloseLabel : public QLabel {
    Q_OBJECT
public:
    explicit CloseLabel(QWidget* parent = nullptr);
    QColor background() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setBackground(const QColor& colour);
};
