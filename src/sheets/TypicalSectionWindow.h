#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class Database;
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
    // programFolder: the folder holding Models/ ("" = the program's shared
    // folder, ProgramFolders::shared). The name of the picture is read from db.
    explicit TypicalSectionWindow(const Database& db, const QString& programFolder = QString(),
                                  QWidget* parent = nullptr);
    ~TypicalSectionWindow() override;

    // The picture at its natural size with the bars beside it.
    QSize sizeHint() const override;

    // One notch of the mouse wheel (WheelScroller): the picture moves one
    // step along the horizontal bar, forward when rotation < 1.
    Q_INVOKABLE void scrollByWheel(int rotation);

    // The picture at its natural size; its position is what the bars change.
    QLabel* picture() const { return m_picture; }
    // Hidden unless loading failed.
    QLabel* errorLabel() const { return m_errorLabel; }
    QScrollBar* horizontalBar() const { return m_horizontalBar; }
    QScrollBar* verticalBar() const { return m_verticalBar; }

    // 255 twips reserved for each scroll bar, in pixels at 15 twips a pixel.
    static constexpr int kBar = 17;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadPicture(const Database& db, const QString& folder);
    void layoutBars();
    void onSubWindowActivated(QMdiSubWindow* window);

    QWidget* m_canvas = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_errorLabel = nullptr;
    QScrollBar* m_horizontalBar = nullptr;
    QScrollBar* m_verticalBar = nullptr;
    QPointer<QMdiArea> m_area;
};
