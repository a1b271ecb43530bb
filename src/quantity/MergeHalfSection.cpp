#include "quantity/MergeHalfSection.h"

#include <algorithm>

namespace {

struct LinePoint {
    float Offset = 0;
    float Level = 0;
};

// One of the three lines with its cursor and the points before and at it,
// read once each time the cursor moves.
struct Line {
    const void* points = nullptr;
    int size = 0;
    bool design = false;
    int cursor = 1;
    LinePoint previous;
    LinePoint current;

    Line(const void* points, int size, bool design)
        : points(points), size(size), design(design), previous(at(0)), current(at(1))
    {
    }

    LinePoint at(int i) const
    {
        if (i < 0 || i >= size)
            return {};
        // Slot 0 is taken to lie on the centre line, whatever its offset.
        if (i == 0)
            return {0, design ? static_cast<const DesignPoint*>(points)[0].Level
                              : static_cast<const GroundPoint*>(points)[0].Level};
        if (design) {
            const DesignPoint& p = static_cast<const DesignPoint*>(points)[i];
            return {p.Offset, p.Level};
        }
        const GroundPoint& p = static_cast<const GroundPoint*>(points)[i];
        return {p.Offset, p.Level};
    }
    void advance()
    {
        previous = current;
        current = at(++cursor);
    }
};

float& levelOf(HalfSectionRow& row, int line)
{
    return line == 0 ? row.GroundLevel : line == 1 ? row.DesignLevel : row.ExecutedLevel;
}

// A point of another line holds a point back when it comes first: it has
// an offset (0 means its line has ended) and a level. A point without a
// level (a template on a missing design level) can never be chosen, so it
// must not hold the other lines back either.
bool holdsBack(const LinePoint& p, const LinePoint& other)
{
    return p.Offset > other.Offset && other.Offset != 0 && other.Level > 0;
}

// The ground or design point is next unless another line's point comes
// before it, or it has no offset or no level.
bool comesFirst(const LinePoint& p, const LinePoint& other1, const LinePoint& other2)
{
    if (p.Offset <= 0 || p.Level <= 0)
        return false;
    return !holdsBack(p, other1) && !holdsBack(p, other2);
}

// The level of a line at offset x, interpolated between its previous and
// current point; only where x lies between them: beyond them the line has
// no level (0).
float levelBetween(const LinePoint& prev, const LinePoint& cur, float x)
{
    if (!(cur.Level > 0 && prev.Level > 0) || cur.Offset == prev.Offset)
        return 0;
    if (x < std::min(prev.Offset, cur.Offset) || x > std::max(prev.Offset, cur.Offset))
        return 0;
    const double t = (double(x) - prev.Offset) / (double(cur.Offset) - prev.Offset);
    return float(prev.Level + (double(cur.Level) - prev.Level) * t);
}

} // namespace

void mergeHalfSection(const GroundPoint* ground, int groundSlots, const DesignPoint* design, int designSlots,
                      const GroundPoint* executed, int executedSlots, HalfSection& out)
{
    out.clear();
    Line lines[3] = {{ground, groundSlots, false}, {design, designSlots, true}, {executed, executedSlots, false}};

    HalfSectionRow& centre = out.Rows[0];
    centre.Offset = 0;
    for (int l = 0; l < 3; ++l)
        levelOf(centre, l) = lines[l].previous.Level;
    int k = 1;

    while (k < HalfSection::kRows) {
        const LinePoint g = lines[0].current, d = lines[1].current, e = lines[2].current;
        if (!(g.Level > 0 || d.Level > 0 || e.Level > 0))
            break;
        int chosen = -1;
        if (comesFirst(g, d, e))
            chosen = 0;
        else if (comesFirst(d, g, e))
            chosen = 1;
        else if (e.Level > 0)
            chosen = 2;
        // A round that can choose no point ends the merge; it adds no row.
        if (chosen < 0)
            break;

        HalfSectionRow& row = out.Rows[k];
        const LinePoint p = lines[chosen].current;
        row.Offset = p.Offset;
        levelOf(row, chosen) = p.Level;
        lines[chosen].advance();
        for (int l = 0; l < 3; ++l) {
            if (l == chosen)
                continue;
            Line& line = lines[l];
            const LinePoint cur = line.current;
            if (cur.Offset == row.Offset && cur.Level > 0) {
                levelOf(row, l) = cur.Level;
                line.advance();
                continue;
            }
            levelOf(row, l) = levelBetween(line.previous, cur, row.Offset);
        }
        ++k;
    }
    out.Count = k;
}
