#pragma once

#include "exchange/LandXmlReader.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The preview of a LandXML file before its levels are imported: its units,
// its alignments (the one to read chosen from them), the cross-section
// surfaces of that alignment with the cross-sections and points of each,
// the surface read into Initial Levels (by default the one whose name reads
// as existing ground, and the dialog says so), the one read into Executed
// Levels (none by default), whether the profile goes into Design Levels,
// and what Import would write: the chainage range, the rows of each table
// and the number of problems. The file is read again (LandXmlReader, as a
// stream) whenever a choice changes, so the preview always shows what
// Import would do.
class ImportLandXmlDialog : public QDialog {
    Q_OBJECT
public:
    // options: the section's chainages, where the profile is sampled; the
    // choices start empty (the reader's defaults).
    ImportLandXmlDialog(const QString& path, const LandXmlReader::Options& options, QWidget* parent = nullptr);

    const LandXmlLevels& levels() const { return m_levels; }
    // Choices by name, as the user makes them in the boxes.
    void chooseAlignment(const QString& name);
    void chooseSurface(const QString& name);
    void chooseExecutedSurface(const QString& name); // empty: none
    void setDesignProfile(bool on);

    QComboBox* alignmentBox() const { return m_alignmentBox; }
    QComboBox* surfaceBox() const { return m_surfaceBox; }
    QComboBox* executedBox() const { return m_executedBox; }
    QTableWidget* surfacesTable() const { return m_surfaces; }
    QString summaryText() const;

private:
    void reread();
    LandXmlLevels readLevels() const;
    void showChoices();
    void showSurfaces();

    QString m_path;
    LandXmlReader::Options m_options;
    LandXmlLevels m_levels;
    QLabel* m_unitLabel = nullptr;
    QComboBox* m_alignmentBox = nullptr;
    QComboBox* m_surfaceBox = nullptr;
    QLabel* m_surfaceNote = nullptr;
    QComboBox* m_executedBox = nullptr;
    QCheckBox* m_designBox = nullptr;
    QTableWidget* m_surfaces = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QPushButton* m_importButton = nullptr;
};
