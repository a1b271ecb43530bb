#include "app/QuantityExportDialog.h"

#include <QCheckBox>
#include <QGridLayout>

QuantityExportDialog::QuantityExportDialog(const QString& suggestedPath, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Export Quantity Sheet"))
{
    setObjectName(QStringLiteral("QuantityExportDialog"));
    // The dialog of our own, so that the check box can sit in it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    setDefaultSuffix(QStringLiteral("csv"));
    selectFile(suggestedPath);

    m_areas = new QCheckBox(QStringLiteral("Also export the area calculation of every chainage (a second file "
                                           "named ...-areas.csv)"),
                            this);
    m_areas->setObjectName(QStringLiteral("areasBox"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_areas, grid->rowCount(), 0, 1, grid->columnCount());
    else
        m_areas->hide();
}

QString QuantityExportDialog::chosenPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

bool QuantityExportDialog::withAreas() const
{
    return !m_areas->isHidden() && m_areas->isChecked();
}
