#include "quantity/ComputeAreaTable.h"

#include "quantity/IntersectLines.h"

#include <algorithm>

namespace {

static_assert(AreaDetailTable::kRows >= 2 * (2 * HalfSection::kRows - 1),
              "the table holds both half-sections and a crossing row between every pair of rows");

enum Column {
    kOffset = 0,
    kGround = 1,
    kDesign = 2,
    kExecuted = 3,
    kCutDepth = 4,
    kFillDepth = 5,
    kCutAverage = 6,
    kFillAverage = 7,
    kWidth = 8,
    kCutArea = 9,
    kFillArea = 10,
    kExecCutDepth = 11,
    kExecFillDepth = 12,
    kExecCutAverage = 13,
    kExecFillAverage = 14,
    kExecCutArea = 15,
    kExecFillArea = 16,
    kCutWithin = 17,
    kFillWithin = 18,
};

constexpr int kMaxSlot = CrossSection::kQuantityColumns;
constexpr int kMaxDefinitions = 16;

// A quantity definition with its texts decided once per cross-section.
struct Definition {
    int column = 0;
    bool cut = false;
    bool left = false;
    bool right = false;
    float start = 0;
    float end = 0;
};

// The definitions of a list with their texts decided, for every strip.
struct DecodedDefinitions {
    Definition definitions[kMaxDefinitions];
    int count = 0;
};

// Decoded once per cross-section: a list holds a few definitions, so this
// costs little beside the strips that use them.
DecodedDefinitions decodedDefinitions(const QList<QuantityDefinition>& definitions)
{
    DecodedDefinitions decoded;
    for (const QuantityDefinition& q : definitions) {
        if (decoded.count == kMaxDefinitions)
            break;
        Definition& d = decoded.definitions[decoded.count++];
        d.column = q.column;
        d.cut = q.type == QLatin1String("CUT");
        d.left = q.sides == QLatin1String("B") || q.sides == QLatin1String("L");
        d.right = q.sides == QLatin1String("B") || q.sides == QLatin1String("R");
        d.start = q.startOffset;
        d.end = q.endOffset;
    }
    return decoded;
}

int sign(float v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

double interpolate(float x, float x1, float y1, float x2, float y2)
{
    return y1 + (double(y2) - y1) * (double(x) - x1) / (double(x2) - x1);
}

// The cells of one table row that the depths and strips read, as the
// table holds them: 0 where a cell is empty.
struct RowCells {
    double offset;
    double ground;
    double design;
    double executed;
    double cutDepth;
    double fillDepth;
    double execCutDepth;
    double execFillDepth;

    bool hasDesign() const { return ground > 0 && design > 0; }
    bool hasExecuted() const { return ground > 0 && executed > 0; }
};

// The cells of every row written, beside the table. Only the rows written
// are ever read, so the others are left uninitialised.
struct TableRows {
    explicit TableRows(AreaDetailTable& table) : table(table) {}

    AreaDetailTable& table;
    RowCells rows[AreaDetailTable::kRows];
};

// A level cell written only where the level is greater than 0.
double setPositiveLevel(AreaDetailTable& table, int row, int column, float level)
{
    return level > 0 ? table.setLevel(row, column, level) : 0.0;
}

// The depth of a over b where a lies above, else 0.
double depthAbove(double a, double b)
{
    return a - b > 0 ? a - b : 0.0;
}

// Appends a row with its offset and levels (a level only where it is greater
// than 0) and its depths: depth of cut and fill where it has ground and
// design, to the executed level where it has ground and an executed level.
void writeLevels(TableRows& out, float offset, float ground, float design, float executed)
{
    AreaDetailTable& table = out.table;
    const int t = table.addRow();
    RowCells row{};
    row.offset = table.setLevel(t, kOffset, offset);
    row.ground = setPositiveLevel(table, t, kGround, ground);
    row.design = setPositiveLevel(table, t, kDesign, design);
    row.executed = setPositiveLevel(table, t, kExecuted, executed);
    const double g = row.ground, d = row.design, e = row.executed;
    if (row.hasDesign()) {
        row.cutDepth = depthAbove(g, d);
        row.fillDepth = depthAbove(d, g);
        table.set(t, kCutDepth, row.cutDepth);
        table.set(t, kFillDepth, row.fillDepth);
    }
    if (row.hasExecuted()) {
        row.execCutDepth = depthAbove(g, e);
        row.execFillDepth = depthAbove(e, g);
        table.set(t, kExecCutDepth, row.execCutDepth);
        table.set(t, kExecFillDepth, row.execFillDepth);
    }
    out.rows[t] = row;
}

void writeRow(TableRows& out, const HalfSectionRow& row)
{
    writeLevels(out, row.offset, row.groundLevel, row.designLevel, row.executedLevel);
}

// A crossing is looked for only where the outer row of a pair has ground
// and design; most rows of a wide survey lie beyond the design and are
// passed over here, without a call.
bool looksForCrossing(const HalfSectionRow& outer)
{
    return outer.groundLevel > 0 && outer.designLevel > 0;
}

// The crossing row between a written row and the next half-section row, if
// the lines cross there. a and b are the pair in the order named: (outer,
// inner) on the left, (inner, outer) on the right; the outer one is known
// to look for a crossing (looksForCrossing).
void writeCrossing(TableRows& out, const HalfSectionRow& a, const HalfSectionRow& b)
{
    // A crossing lies between the pair's offsets. Where the two lines meet
    // the pair almost at a row (a side slope ending on the ground), Single
    // rounding can put the computed point just outside; it is then no
    // crossing of this pair, and a row there would make a strip of negative
    // width.
    const auto between = [&](float x) {
        return x > std::min(a.offset, b.offset) && x < std::max(a.offset, b.offset);
    };
    // Both rows must carry the lines whose segments are intersected; ground
    // and design are continuous from the centre line, so this only refuses
    // rows that have no such segment.
    if (!(a.groundLevel > 0 && a.designLevel > 0 && b.groundLevel > 0 && b.designLevel > 0))
        return;
    if (a.offset == b.offset)
        return;
    float x = 0, y = 0;
    const int sa = sign(a.groundLevel - a.designLevel), sb = sign(b.groundLevel - b.designLevel);
    // The executed level is interpolated only between two executed levels:
    // a row without one (0 = no point) is not a level to interpolate to.
    const bool bothExecuted = a.executedLevel > 0 && b.executedLevel > 0;
    if (sa != sb && sa != 0 && sb != 0) {
        if (intersectLines(a.offset, a.groundLevel, b.offset, b.groundLevel, a.offset, a.designLevel, b.offset,
                           b.designLevel, x, y)
            && between(x)) {
            const float executed =
                bothExecuted ? float(interpolate(x, a.offset, a.executedLevel, b.offset, b.executedLevel)) : 0.0f;
            writeLevels(out, x, y, y, executed);
        }
        return;
    }
    if (!bothExecuted)
        return;
    const int ea = sign(a.groundLevel - a.executedLevel), eb = sign(b.groundLevel - b.executedLevel);
    if (ea != eb && ea != 0 && eb != 0
        && intersectLines(a.offset, a.groundLevel, b.offset, b.groundLevel, a.offset, a.executedLevel, b.offset,
                          b.executedLevel, x, y)
        && between(x)) {
        const float design = float(interpolate(x, a.offset, a.designLevel, b.offset, b.designLevel));
        writeLevels(out, x, y, design, y);
    }
}

void addToSlot(CrossSection::QuantityValues& values, int slot, double amount)
{
    values[slot] = float(values[slot] + amount);
}

// A computed executed area: written when it is not 0, otherwise the cell is
// left empty, as a strip without executed levels shows none.
void setArea(AreaDetailTable& table, int r, int column, double value)
{
    if (value != 0)
        table.set(r, column, value);
    else
        table.erase(r, column);
}

// The executed areas of the strip of row r, on every strip: where the row
// has no executed level its averages (columns 13 and 14) are empty, so its
// executed areas are 0 and replace whatever a quantity definition of column
// 7 to 10 wrote there. Columns 13 and 14 may instead hold the amount of a
// definition of column 5 or 6, which is then what is multiplied.
void writeExecutedAreas(AreaDetailTable& table, int r, double width, CrossSection::QuantityValues& quantityValues)
{
    const double execCut = table.value(r, kExecCutAverage) * width;
    const double execFill = table.value(r, kExecFillAverage) * width;
    setArea(table, r, kExecCutArea, execCut);
    setArea(table, r, kExecFillArea, execFill);
    addToSlot(quantityValues, 3, execCut);
    addToSlot(quantityValues, 4, execFill);
    const double cutWithin = std::min(table.value(r, kCutArea), execCut);
    const double fillWithin = std::min(table.value(r, kFillArea), execFill);
    setArea(table, r, kCutWithin, cutWithin);
    setArea(table, r, kFillWithin, fillWithin);
    addToSlot(quantityValues, 5, cutWithin);
    addToSlot(quantityValues, 6, fillWithin);
}

// The rows, with the crossing rows between them.
void writeRows(TableRows& out, const HalfSection& left, const HalfSection& right)
{
    for (int k = left.count - 1; k >= 1; --k) {
        const HalfSectionRow& outer = left.rows[k];
        writeRow(out, outer);
        if (looksForCrossing(outer))
            writeCrossing(out, outer, left.rows[k - 1]);
    }
    HalfSectionRow centre = right.count > 0 ? right.rows[0] : HalfSectionRow{};
    if (left.count > 0) {
        const HalfSectionRow& leftCentre = left.rows[0];
        if (!(centre.groundLevel > 0))
            centre.groundLevel = leftCentre.groundLevel;
        if (!(centre.designLevel > 0))
            centre.designLevel = leftCentre.designLevel;
        if (!(centre.executedLevel > 0))
            centre.executedLevel = leftCentre.executedLevel;
    }
    for (int k = 0; k < right.count; ++k) {
        const HalfSectionRow& inner = k == 0 ? centre : right.rows[k];
        writeRow(out, inner);
        if (k + 1 < right.count && looksForCrossing(right.rows[k + 1]))
            writeCrossing(out, inner, right.rows[k + 1]);
    }
}

// The strip of row r, whose inner edge is row m, and its amounts for every
// definition of its side that covers its offset. The inner edge's executed
// depths and the cells that definitions may write are read back from the
// table: a definition of column 3 or 4 writes over the executed depths of
// its row, which the next strip out on the right reads as its inner edge.
// Row r's own depths are still as written, its definitions coming after.
void writeStrip(TableRows& out, int r, int m, bool leftSide, const DecodedDefinitions& decoded,
                CrossSection::QuantityValues& quantityValues)
{
    AreaDetailTable& table = out.table;
    const RowCells& row = out.rows[r];
    const RowCells& inner = out.rows[m];
    const double width = row.offset - inner.offset;
    const double cutAverage = (inner.cutDepth + row.cutDepth) / 2;
    const double fillAverage = (inner.fillDepth + row.fillDepth) / 2;
    table.set(r, kCutAverage, cutAverage);
    table.set(r, kFillAverage, fillAverage);
    table.set(r, kWidth, width);
    if (row.hasExecuted()) {
        table.set(r, kExecCutAverage, (table.value(m, kExecCutDepth) + row.execCutDepth) / 2);
        table.set(r, kExecFillAverage, (table.value(m, kExecFillDepth) + row.execFillDepth) / 2);
    }
    const float x = float(row.offset);
    for (int i = 0; i < decoded.count; ++i) {
        const Definition& def = decoded.definitions[i];
        if (!(leftSide ? def.left : def.right) || !(def.start < x && x <= def.end))
            continue;
        if (def.column < 1 || def.column > kMaxSlot)
            continue;
        const double amount = (def.cut ? cutAverage : fillAverage) * width;
        table.set(r, kWidth + def.column, amount);
        addToSlot(quantityValues, def.column, amount);
    }
    writeExecutedAreas(table, r, width, quantityValues);
}

} // namespace

void computeAreaTable(const HalfSection& left, const HalfSection& right, const QList<QuantityDefinition>& definitions,
                      AreaDetailTable& table, CrossSection::QuantityValues& quantityValues)
{
    table.clear();
    TableRows out(table);
    writeRows(out, left, right);
    const int rows = table.rowCount();
    const DecodedDefinitions decoded = decodedDefinitions(definitions);

    // Each row with ground and design is the outer edge of the strip to its
    // neighbour towards the centre line.
    bool leftSide = true;
    for (int r = 0; r < rows; ++r) {
        const RowCells& row = out.rows[r];
        if (!row.hasDesign())
            continue;
        if (row.offset == 0) {
            leftSide = false;
            continue;
        }
        const int m = leftSide ? r + 1 : r - 1;
        if (m >= 0 && m < rows)
            writeStrip(out, r, m, leftSide, decoded, quantityValues);
    }
}
