#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Transform Value": chooses Set, Add, Subtract or Multiply and a value for
// the sheet's Transform command. Borderless and modal, dragged by its title
// strip. After it closes, TransformOperation is the list index (0 Set,
// 1 Add, 2 Subtract, 3 Multiply) or -1 when cancelled, and TransformValue the
// leading number of the value box as a 32-bit float.
class TransformDialog : public QDialog {
    Q_OBJECT
public:
    explicit TransformDialog(QWidget* parent = nullptr);

    int TransformOperation = -1;
    float TransformValue = 0.0f;

    QComboBox* cmbTransformation = nullptr;
    QLineEdit* valueEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void reject() override;

private:
    void ok();
};
