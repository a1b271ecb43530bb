#pragma once

#include <QString>

// One quantity column of the design (a QtyDefine row with its offset
// formulas evaluated for the design details in force).
struct QuantityDefinition {
    int ColNo = 0;          // quantity column fed (1 = cut area, 2 = fill area)
    QString QType;          // "CUT" measures cut, anything else fill
    float StartOffset = 0;
    float EndOffset = 0;
    QString LRB;            // "L" left only, "R" right only, "B" both sides
};
