#pragma once

#include "sheets/Transform.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Transform Value": chooses Set, Add, Subtract or Multiply and a value for
// the sheet's Transform command. Borderless and modal, dragged by its title
// strip. OK is enabled once an operation is chosen; the value is the
// leading number of the value box as a 32-bit float (0 when there is none).
class TransformDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransformDialog(QWidget* parent = nullptr);

    // Shows the dialog over owner's window; no answer when cancelled.
    static std::optional<Transform> ask(QWidget* owner);

    // The answer once the dialog closed; none when it was cancelled.
    std::optional<Transform> result() const { return m_result; }

    QComboBox* transformationBox() const { return m_transformationBox; }
    QLineEdit* valueEdit() const { return m_valueEdit; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void reject() override;

private:
    void ok();

    std::optional<Transform> m_result;
    QComboBox* m_transformationBox = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
