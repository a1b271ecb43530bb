#pragma once

#include "quantity/LevelCsv.h"
#include "quantity/LevelImporter.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The preview of a level file before it is imported: the table to import
// into, whether the chainages are metres (ticked at first when the header
// says so; unticked without a unit, the import asks when the chainages lie
// far from the section's) and which unit was chosen and why, the first rows
// as the file holds them beside the chainage that will be stored, and the
// number of rows. The file is read again (LevelCsvReader, as a stream)
// whenever an option changes, so the preview always shows what Import would
// do: with a check against the project (setCheck) its count holds every
// problem the import will list, points already in the table among them, and
// the bad rows among those shown are marked, their problems in their
// tooltips.
class ImportLevelsDialog : public QDialog {
    Q_OBJECT
public:
    ImportLevelsDialog(const QString& path, LevelTable table, QWidget* parent = nullptr);

    const LevelCsv& levels() const { return m_levels; }
    void setTable(LevelTable table);
    // Metres ticks "Chainages in metres"; Kilometres says the file's are km.
    void setChainageUnit(ChainageUnit unit);
    // What the import will report of the levels read (the project's own
    // check, without writing); the file's own problems without one.
    using Check = std::function<LevelImporter::Result(const LevelCsv&)>;
    void setCheck(Check check);
    int problemCount() const { return m_checked.problemCount(); }

    QTableWidget* previewTable() const { return m_preview; }
    QString summaryText() const;
    QString unitText() const;

private:
    void reread();
    LevelCsv readLevels(LevelTable table) const;
    void showPreview();

    QString m_path;
    LevelCsv m_levels;
    Check m_check;
    LevelImporter::Result m_checked;
    ChainageUnit m_unit = ChainageUnit::Unstated;
    QComboBox* m_tableBox = nullptr;
    QCheckBox* m_metresBox = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_formatLabel = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QPushButton* m_importButton = nullptr;
};
