#pragma once

#include "core/ErrorSink.h"

#include <QDialog>

class ApplicationState;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error list window "Errors encountered": one instance for the program,
// always on top, collecting the messages of checks and computations, one per
// line, oldest first, until the user closes it. Closing discards the list;
// the next showError opens it again, empty.
class ErrorListWindow : public QDialog, public ErrorSink {
    Q_OBJECT
public:
    explicit ErrorListWindow(ApplicationState& state, QWidget* parent = nullptr);

    // Opens the window when it is not open, then appends the message.
    void showError(const QString& message) override;
    // Closes the window and discards its list, when it is open.
    void clearMessages() override;
    // Appends one message as the last line (CR LF before it unless the list
    // is empty).
    void displayMessage(const QString& errorText);
    QString text() const;
    // The accepted ranges of the level checks, shown once a level check reported.
    bool showsAcceptedRanges() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void unload();

    ApplicationState& m_state;
    QPlainTextEdit* m_textBox;
    QPushButton* m_closeButton;
    QLabel* m_rangesLabel;
    // The text exactly as built, CR LF included; the text box shows it with
    // ordinary line breaks.
    QString m_text;
};
