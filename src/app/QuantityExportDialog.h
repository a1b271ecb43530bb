#pragma once

#include <QFileDialog>

class QCheckBox;

// The save dialog of "Export Quantity Sheet": a CSV file or an Excel
// workbook, and a check box asking for the area calculation of every
// chainage: a second CSV file, or the workbook's sheet "Areas".
// The dialog does not ask about replacing a file; the command does that
// itself, for both files at once.
class QuantityExportDialog : public QFileDialog {
    Q_OBJECT
public:
    QuantityExportDialog(const QString& suggestedPath, QWidget* parent = nullptr);

    QString chosenPath() const;
    bool withAreas() const;
    QCheckBox* areasBox() const { return m_areas; }

private:
    // The check box and the default suffix follow the chosen file type.
    void showFileType(const QString& filter);

    QCheckBox* m_areas;
};
