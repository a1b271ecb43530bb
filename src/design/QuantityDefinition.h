#pragma once

#include <QString>

// One quantity column of the design (a QtyDefine row with its offset
// formulas evaluated for the design details in force).
struct QuantityDefinition {
    int column = 0;         // quantity column fed (1 = cut area, 2 = fill area)
    QString type;           // "CUT" measures cut, anything else fill
    float startOffset = 0;
    float endOffset = 0;
    QString sides;          // "L" left only, "R" right only, "B" both sides
};
