#include "app/QuantityExportDialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>

namespace {

const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
const QString kWorkbookFilter = QStringLiteral("Excel workbooks (*.xlsx)");

} // namespace

QuantityExportDialog::QuantityExportDialog(const QString& suggestedPath, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Export Quantity Sheet"))
{
    setObjectName(QStringLiteral("QuantityExportDialog"));
    // The dialog of our own, so that the check box can sit in it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({kCsvFilter, kWorkbookFilter, QStringLiteral("All files (*)")});
    selectFile(suggestedPath);

    m_areas = new QCheckBox(this);
    m_areas->setObjectName(QStringLiteral("areasBox"));
    showFileType(kCsvFilter);
    connect(this, &QFileDialog::filterSelected, this, &QuantityExportDialog::showFileType);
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

void QuantityExportDialog::showFileType(const QString& filter)
{
    const bool workbook = filter == kWorkbookFilter;
    setDefaultSuffix(workbook ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    m_areas->setText(workbook ? QStringLiteral("Also export the area calculation of every chainage (the sheet "
                                               "\"Areas\", one chainage after the other)")
                              : QStringLiteral("Also export the area calculation of every chainage (a second file "
                                               "named ...-areas.csv)"));
    // The name typed so far takes the type's suffix.
    const QString typed = chosenPath();
    if (typed.isEmpty())
        return;
    const QFileInfo info(typed);
    selectFile(info.completeBaseName() + (workbook ? QStringLiteral(".xlsx") : QStringLiteral(".csv")));
}
