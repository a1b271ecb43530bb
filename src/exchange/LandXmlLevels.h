#pragma once

#include "quantity/ImportedLevels.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One cross-section surface of an alignment, as the import preview lists it.
struct LandXmlSurface {
    QString name;
    bool design = false; // a DesignCrossSectSurf (CrossSectPnt points); else a CrossSectSurf (PntList2D)
    int crossSects = 0;  // cross-sections that hold it
    qint64 points = 0;
};

// One alignment of a LandXML file, as the import preview lists it.
struct LandXmlAlignment {
    static constexpr int kListedSurfaces = 100;

    QString name;
    int crossSects = 0;
    // The chainages of its cross-sections in km (station equations applied).
    std::optional<ChainageRange> chainages;
    // In the order first met; beyond kListedSurfaces names they are not listed.
    std::vector<LandXmlSurface> surfaces;
    QString profile; // the first ProfAlign's name; empty without one
    int pvis = 0;    // of that ProfAlign
    int staEquations = 0;

    QStringList surfaceNames() const;
};

// A LandXML file read for the import into one section (LandXmlReader): what
// the file holds, which alignment and surfaces were read and why, and the
// rows for the tables, checked. Nothing may be imported unless
// levels.problems is empty.
struct LandXmlLevels {
    static constexpr int kListedAlignments = 1000;

    // Units: the linear unit as the file names it ("meter", "foot",
    // "USSurveyFoot"; empty when the file has no Units, read as metres), and
    // the metres in one of it.
    QString linearUnit;
    double metresPerUnit = 1;
    // In file order; beyond kListedAlignments they are counted only.
    std::vector<LandXmlAlignment> alignments;
    int unlistedAlignments = 0;
    int chosen = -1; // the alignment read, in alignments
    // The surfaces read into Initial and Executed, the profile read into
    // DesignLevels (empty when none), and why the Initial one was taken.
    QString surface;
    QString surfaceNote;
    QString executedSurface;
    QString profile;
    // Cross-sections of the alignment read that lack the Initial surface;
    // they bring no ground points.
    int crossSectsWithoutSurface = 0;
    // The chainages of the level rows read (Initial and Executed), km.
    std::optional<ChainageRange> chainages;
    ImportedLevels levels;

    const LandXmlAlignment* alignment() const
    {
        return chosen >= 0 && chosen < int(alignments.size()) ? &alignments[size_t(chosen)] : nullptr;
    }
    // Alignments with something to import: cross-sections, or a profile
    // when design levels are asked for.
    int alignmentsWithData(bool designProfile) const;
    // The linear unit as the preview names it: "metres", "US survey feet,
    // converted to metres".
    QString unitText() const;
};
