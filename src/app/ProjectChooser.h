#pragma once

#include <QDialog>

class ApplicationState;
class QListWidget;
class QPushButton;

// The database chooser: a borderless window with the title strip
// " Select DB", the project files "*.mdb" of the Data folder below the
// program's folder, "&Select" and "&Cancel" (also Esc). Its only result is
// ApplicationState::databasePath: the chosen file, or "" when cancelled.
class ProjectChooser : public QDialog {
    Q_OBJECT
public:
    ProjectChooser(ApplicationState& state, const QString& programFolder, QWidget* parent = nullptr);

    QListWidget* fileList() const { return m_fileList; }
    void select();
    void cancel();

protected:
    void reject() override;

private:
    ApplicationState& m_state;
    QString m_dataFolder;
    QListWidget* m_fileList;
    QPushButton* m_selectButton;
    QPushButton* m_cancelButton;
};
