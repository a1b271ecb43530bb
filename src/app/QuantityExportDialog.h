#pragma once

#include <QFileDialog>

class QCheckBox;

// The save dialog of "Export Quantity Sheet": a CSV file name and a check
// box asking for the area calculation of every chainage as a second file.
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
    QCheckBox* m_areas;
};
