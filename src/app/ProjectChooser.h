#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The database chooser: a borderless window with the title strip
// " Select DB", the project files "*.mdb" of the Data folder below the
// program's folder, "&Select" and "&Cancel" (also Esc). Its only result is
// chosenPath: the chosen file, or "" when cancelled.
class ProjectChooser : public QDialog {
    Q_OBJECT
public:
    explicit ProjectChooser(const QString& programFolder, QWidget* parent = nullptr);

    const QString& chosenPath() const { return m_chosenPath; }

    QListWidget* fileList() const { return m_fileList; }
    void select();
    void cancel();

protected:
    void reject() override;

private:
    QString m_dataFolder;
    QString m_chosenPath;
    QListWidget* m_fileList;
    QPushButton* m_selectButton;
    QPushButton* m_cancelButton;
};
