#pragma once

#include <QFileDialog>

class QRadioButton;

// The save dialog of Output > "Export DXF...": the file, and which drawing
// goes into it, the cross-sections (the default) or the longitudinal
// section. The file name follows the choice while it is the one suggested.
class DrawingExportDialog : public QFileDialog {
    Q_OBJECT
public:
    // suggestedPath names the cross-sections' file, "NAME.dxf"; the long
    // section's is "NAME long section.dxf" beside it.
    DrawingExportDialog(const QString& suggestedPath, QWidget* parent = nullptr);

    QString chosenPath() const;
    bool longSection() const;
    QRadioButton* longSectionOption() const { return m_longSection; }

    static QString longSectionPath(const QString& crossSectionsPath);

private:
    void followChoice();

    QString m_suggested;
    QRadioButton* m_crossSections;
    QRadioButton* m_longSection;
};
