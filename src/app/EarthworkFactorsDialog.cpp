#include "app/EarthworkFactorsDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace {

QDoubleSpinBox* factorBox(double value, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(EarthworkFactors::kMinimum, EarthworkFactors::kMaximum);
    box->setDecimals(2);
    box->setSingleStep(0.01);
    box->setValue(value);
    return box;
}

} // namespace

EarthworkFactorsDialog::EarthworkFactorsDialog(const EarthworkFactors& factors, QWidget* parent)
    : QDialog(parent), m_cutBulking(factorBox(factors.cutBulking, this)),
      m_fillShrinkage(factorBox(factors.fillShrinkage, this))
{
    setWindowTitle(QStringLiteral("Earthwork Factors"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Cut bulking (placed m³ per bank m³ of cut):"), m_cutBulking);
    form->addRow(QStringLiteral("Fill shrinkage (placed m³ per m³ of fill):"), m_fillShrinkage);
    auto* adjusted = new QLabel(this);
    const auto showFactor = [this, adjusted] {
        adjusted->setText(QStringLiteral("Adjusted cut = cut × %1").arg(this->factors().cutFactor(), 0, 'f', 4));
    };
    showFactor();
    connect(m_cutBulking, &QDoubleSpinBox::valueChanged, this, showFactor);
    connect(m_fillShrinkage, &QDoubleSpinBox::valueChanged, this, showFactor);
    form->addRow(adjusted);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

EarthworkFactors EarthworkFactorsDialog::factors() const
{
    return {m_cutBulking->value(), m_fillShrinkage->value()};
}
