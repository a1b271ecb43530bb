#pragma once

#include <QString>

class ProgressSink;
class ProjectDocument;
class QXmlStreamWriter;
struct CrossSection;

// Writes the cross-sections of the document's current section as a LandXML
// 1.2 file; the areas computed on the way are stored through the document.
//
// LandXML keeps cross-sections only inside an alignment (Alignments /
// Alignment / CrossSects); the section becomes an alignment that carries its
// cross-sections and no plan geometry, named after the section, its
// stationing the chainages in metres. Each DesignQty chainage is one
// CrossSect (sta in metres, the cut and fill areas as areaCut and areaFill)
// holding
//   - CrossSectSurf "Existing ground": the ground line as computed, a
//     PntList2D of "offset elevation" pairs from left to right;
//   - CrossSectSurf "Executed levels": the same for the executed levels,
//     when they are in use and the chainage has them (a chainage without
//     them is written as it is without executed levels in use);
//   - DesignCrossSectSurf "Design": the design template with its side
//     slopes, one CrossSectPnt "offset elevation" per point.
// Offsets left of the centre line are negative. The header names the
// section's package (Project) and the program (Application). The file is written to a
// temporary file and renamed into place, so an existing file is replaced
// only by a complete one.
class LandXmlWriter {
public:
    explicit LandXmlWriter(ProjectDocument& document);

    // Runs the level check first (its messages go to the engine's error
    // sink) and exports nothing when it finds a problem. false with *error
    // set when nothing was written; throws DbError on a database failure.
    bool write(const QString& path, ProgressSink& progress, QString* error);
    // The last write failed at its file (refused, or the disk), not at the
    // section's data.
    bool outputFailed() const { return m_outputFailed; }
    // After a write with executed levels in use: the message that names how
    // many chainages had none, "" when every chainage had them.
    QString withoutExecutedLevelsMessage() const;

private:
    struct Names {
        QString package;
        QString section;
        QString title;
    };
    Names readNames() const;
    void writeCrossSect(QXmlStreamWriter& xml, const CrossSection& section);

    ProjectDocument& m_document;
    bool m_outputFailed = false;
    int m_written = 0;
    int m_withoutExecuted = 0;
};
