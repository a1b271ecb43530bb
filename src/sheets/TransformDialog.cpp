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
    outer->addWidget(new TitleStrip(QStringLiteral("Transform Value"), this));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 6, 10, 6);
    grid->addWidget(new QLabel(QStringLiteral("Transformation : "), this), 0, 0);
    m_transformationBox = new QComboBox(this);
    m_transformationBox->setObjectName(QStringLiteral("transformationBox"));
    m_transformationBox->addItems({QStringLiteral("Set"), QStringLiteral("Add"), QStringLiteral("Subtract"),
                                 QStringLiteral("Multiply")});
    m_transformationBox->setCurrentIndex(-1);
    grid->addWidget(m_transformationBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value : "), this), 1, 0);
    m_valueEdit = new QLineEdit(this);
    m_valueEdit->setObjectName(QStringLiteral("valueEdit"));
    grid->addWidget(m_valueEdit, 1, 1);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_okButton->setEnabled(false);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->setContentsMargins(10, 0, 10, 0);
    outer->addLayout(buttons);
    setStyleSheet(QStringLiteral("TransformDialog { border: 1px solid #000080; }"));

    connect(m_transformationBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_okButton->setEnabled(index >= 0); });
    connect(m_okButton, &QPushButton::clicked, this, &TransformDialog::ok);
    connect(m_cancelButton, &QPushButton::clicked, this, &TransformDialog::reject);
}

std::optional<Transform> TransformDialog::ask(QWidget* owner)
{
    TransformDialog dialog(owner ? owner->window() : nullptr);
    dialog.exec();
    return dialog.result();
}

void TransformDialog::ok()
{
    // The list holds the operations in their order: Set, Add, Subtract, Multiply.
    m_result = Transform{TransformOperation(m_transformationBox->currentIndex()),
                         float(leadingNumber(m_valueEdit->text()))};
    accept();
}

void TransformDialog::reject()
{
    m_result.reset();
    QDialog::reject();
}
