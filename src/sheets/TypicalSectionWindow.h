#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ApplicationState;
class QLabel;
#include <QMdiArea>
#include <QMdiSubWindow>
class QScrollBar;

// The picture of the design's typical cross-section (Models/<Name>.gif
// beside the program, Name from DesignList row 1) at its natural size, with
// two flat scroll bars to pan over it when it is larger than the window and
// the wheel panning horizontally. Loading problems are shown in the window.
class TypicalSectionWindow : public QWidget {
    Q_OBJECT
public:
    // programFolder: the folder holding Models/ ("" = the program's own).
    explicit TypicalSectionWindow(ApplicationState& state, const QString& programFolder = QString(),
                               QWidget* parent = nullptr);
    ~TypicalSectionWindow() override;

    Q_INVOKABLE void mouseWheel(int MouseKeys, int Rotation, int Xpos, int Ypos);

    QLabel* Image1 = nullptr;
    QLabel* errorLabel = nullptr;
    QScrollBar* fsbHorizontal = nullptr;
    QScrollBar* fsbVertical = nullptr;

    // 255 twips reserved for each scroll bar, in pixels at 15 twips a pixel.
    static constexpr int kBar = 17;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadPicture(ApplicationState& state, const QString& folder);
    void layoutBars();
    void onSubWindowActivated(QMdiSubWindow* window);

    QWidget* m_canvas = nullptr;
    QPointer<QMdiArea> m_area;
};
