#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QObject;

// What one committed write changed: the rows of a table, of one section or
// of every section, at some chainages or at all of them. The window that
// made the write is named as its source; it shows the change already and
// does not read it again.
struct ProjectChange {
    QString table;                   // "Initial", "Executed", "DesignLevels", "Package", ...
    qint32 sectionId = 0;            // 0: rows of any section
    QList<float> chainages;          // empty: any chainage
    const QObject* source = nullptr; // the window that wrote, if any

    bool allChainages() const { return chainages.isEmpty(); }
    // Whether the change may touch rows of table that belong to section
    // (section 0: rows of every section).
    bool touches(const QString& otherTable, qint32 section) const
    {
        return table == otherTable && (sectionId == 0 || section == 0 || sectionId == section);
    }
    // Whether it changes what a section's cross-sections and quantities are
    // made of: its ground and executed levels, design levels and design
    // parameters.
    bool changesSectionGeometry(qint32 section) const
    {
        for (const char* name : {"Initial", "Executed", "DesignLevels", "DesignDetails"}) {
            if (touches(QLatin1String(name), section))
                return true;
        }
        return false;
    }
};
