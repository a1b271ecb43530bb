#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

// The database chooser: a borderless window with the title strip
// " Select DB", the folder it lists, the project files "*.mdb" of that
// folder (ProgramFolders::projects), "&Browse..." for a project file
// anywhere else, "&Select" and "&Cancel" (also Esc). Its only result is
// chosenPath: the chosen file, or "" when cancelled.
class ProjectChooser : public QDialog {
    Q_OBJECT
public:
    // Asks for a project file, starting in folder; "" when cancelled. The
    // default is Qt's file dialog; tests answer in its place.
    using Browse = std::function<QString(QWidget* parent, const QString& folder)>;

    explicit ProjectChooser(const QString& folder, Browse browse = {}, QWidget* parent = nullptr);

    const QString& chosenPath() const { return m_chosenPath; }

    QListWidget* fileList() const { return m_fileList; }
    void select();
    void cancel();
    // The file chosen in the file dialog is the result; a cancelled dialog
    // leaves the chooser open.
    void browse();

protected:
    void reject() override;

private:
    QString m_folder;
    Browse m_browse;
    QString m_chosenPath;
    QListWidget* m_fileList;
    QPushButton* m_browseButton;
    QPushButton* m_selectButton;
    QPushButton* m_cancelButton;
};
