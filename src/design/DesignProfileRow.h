#pragma once

#include <QString>

// One step of the design profile (a DesignExp row): "L", "R" or "C" and the
// two formulas that give the point's offset and level.
struct DesignProfileRow {
    QString side;
    QString offsetFormula;
    QString valueFormula;
};
