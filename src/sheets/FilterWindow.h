#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class DataSheetWindow;

// "Filter / Search": builds a filter for the active data sheet term by term
// (field, condition, value), joined with AND or OR, and applies it with
// Done; Clear shows every row again. Borderless, always on top, not modal,
// opened over the top right of the child-window area.
//
// Only filters the database can read are built: Done completes a
// condition, and once it has, a further condition needs AND or OR first.
//
// A term reads [field] condition 'value': the field is one of the sheet's
// own columns (chosen from the list, never typed), the value a literal with
// its single quotes doubled; LIKE gets its % wildcards from here only, the
// value's own % and _ are matched literally.
class FilterWindow : public QWidget {
    Q_OBJECT
public:
    // area: the main window's child-window area, whose current child is the
    // sheet filtered. The field list comes from the sheet current now.
    explicit FilterWindow(QMdiArea* area, QWidget* parent = nullptr);
    ~FilterWindow() override;

    // The filter window that is open, or nullptr.
    static FilterWindow* instance();
    // Closes the open filter window, if any.
    static void closeFilterWindow();

    // The term for field, condition and value as the buttons append it.
    static QString term(const QString& field, const QString& condition, const QString& value);

    // The filter text built so far.
    QLabel* searchTextLabel() const { return m_searchTextLabel; }
    QComboBox* fieldBox() const { return m_fieldBox; }
    QComboBox* conditionBox() const { return m_conditionBox; }
    QLineEdit* valueEdit() const { return m_valueEdit; }
    QPushButton* andButton() const { return m_andButton; }
    QPushButton* orButton() const { return m_orButton; }
    QPushButton* executeButton() const { return m_executeButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    QPushButton* exitButton() const { return m_exitButton; }

signals:
    // The window closed: the main window unchecks "Filter Window".
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    DataSheetWindow* activeSheet() const;
    void updateButtons();
    void addTerm(const QString& joiner);
    void done();
    void clear();
    void resetTerm();

    QPointer<QMdiArea> m_area;
    // The filter text ends with a condition (after Done): a further one
    // needs AND or OR first.
    bool m_complete = false;
    // The filter the sheet shows now.
    QString m_applied;
    bool m_placed = false;
    QLabel* m_searchTextLabel = nullptr;
    QComboBox* m_fieldBox = nullptr;
    QComboBox* m_conditionBox = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QPushButton* m_andButton = nullptr;
    QPushButton* m_orButton = nullptr;
    QPushButton* m_executeButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    static QPointer<FilterWindow> s_instance;
};
