#include "sheets/TransformDialog.h"

#include "sheets/LeadingNumber.h"
#include "widgets/TitleStrip.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TransformDialog::TransformDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TransformDialog"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 8);
    auto* wnTitle = new TitleStrip(QStringLiteral("Transform Value"), this);
    wnTitle->setObjectName(QStringLiteral("wnTitle"));
    outer->addWidget(wnTitle);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 6, 10, 6);
    grid->addWidget(new QLabel(QStringLiteral("Transformation : "), this), 0, 0);
    cmbTransformation = new QComboBox(this);
    cmbTransformation->setObjectName(QStringLiteral("cmbTransformation"));
    cmbTransformation->addItems({QStringLiteral("Set"), QStringLiteral("Add"), QStringLiteral("Subtract"),
                                 QStringLiteral("Multiply")});
    cmbTransformation->setCurrentIndex(-1);
    grid->addWidget(cmbTransformation, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value : "), this), 1, 0);
    valueEdit = new QLineEdit(this);
    valueEdit->setObjectName(QStringLiteral("valueEdit"));
    grid->addWidget(valueEdit, 1, 1);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setEnabled(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->setContentsMargins(10, 0, 10, 0);
    outer->addLayout(buttons);
    setStyleSheet(QStringLiteral("TransformDialog { border: 1px solid #000080; }"));

    connect(cmbTransformation, &QComboBox::currentIndexChanged, this,
            [this](int index) { OKButton->setEnabled(index >= 0); });
    connect(OKButton, &QPushButton::clicked, this, &TransformDialog::ok);
    connect(CancelButton, &QPushButton::clicked, this, &TransformDialog::reject);
}

void TransformDialog::ok()
{
    TransformOperation = cmbTransformation->currentIndex();
    TransformValue = float(leadingNumber(valueEdit->text()));
    accept();
}

void TransformDialog::reject()
{
    TransformOperation = -1;
    QDialog::reject();
}
