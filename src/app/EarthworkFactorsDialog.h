#pragma once

#include "quantity/EarthworkFactors.h"

#include <QDialog>

class QDoubleSpinBox;

// The earthwork factors of the design: cut bulking and fill shrinkage, each
// from 0.50 to 2.00 in steps of 0.01, with the factor of the adjusted cut
// that they give shown beneath.
class EarthworkFactorsDialog : public QDialog {
    Q_OBJECT
public:
    explicit EarthworkFactorsDialog(const EarthworkFactors& factors, QWidget* parent = nullptr);

    EarthworkFactors factors() const;
    QDoubleSpinBox* cutBulkingBox() const { return m_cutBulking; }
    QDoubleSpinBox* fillShrinkageBox() const { return m_fillShrinkage; }

private:
    QDoubleSpinBox* m_cutBulking;
    QDoubleSpinBox* m_fillShrinkage;
};
