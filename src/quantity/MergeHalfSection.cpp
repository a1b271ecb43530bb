#include "quantity/MergeHalfSection.h"

namespace {

struct LinePoint {
    float Offset = 0;
    float Level = 0;
};

// One of the three lines with its cursor.
struct Line {
    const void* points = nullptr;
    int size = 0;
    bool design = false;
    int cursor = 1;

    LinePoint at(int i) const
    {
        if (i < 0 || i >= size)
            return {};
        if (design) {
            const DesignPoint& p = static_cast<const DesignPoint*>(points)[i];
            return {p.Offset, p.Level};
        }
        const GroundPoint& p = static_cast<const GroundPoint*>(points)[i];
        return {p.Offset, p.Level};
    }
    LinePoint current() const { return at(cursor); }
};

float& levelOf(HalfSectionRow& row, int line)
{
    return line == 0 ? row.GroundLevel : line == 1 ? row.DesignLevel : row.ExecutedLevel;
}

// The ground or design point is next unless it lies beyond the next point of
// either other list (whose offset 0 means it has ended), or has no offset.
bool comesFirst(const LinePoint& p, const LinePoint& other1, const LinePoint& other2)
{
    if (p.Offset <= 0 || p.Level <= 0)
        return false;
    if (p.Offset > other1.Offset && other1.Offset != 0)
        return false;
    if (p.Offset > other2.Offset && other2.Offset != 0)
        return false;
    return true;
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
        levelOf(centre, l) = lines[l].at(0).Level;
    int k = 1;

    while (k < HalfSection::kRows) {
        const LinePoint g = lines[0].current(), d = lines[1].current(), e = lines[2].current();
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
        const LinePoint p = lines[chosen].current();
        row.Offset = p.Offset;
        levelOf(row, chosen) = p.Level;
        ++lines[chosen].cursor;
        for (int l = 0; l < 3; ++l) {
            if (l == chosen)
                continue;
            Line& line = lines[l];
            const LinePoint cur = line.current();
            if (cur.Offset == row.Offset && cur.Level > 0) {
                levelOf(row, l) = cur.Level;
                ++line.cursor;
                continue;
            }
            const LinePoint prev = line.at(line.cursor - 1);
            if (cur.Level > 0 && prev.Level > 0 && cur.Offset != prev.Offset) {
                // Linear interpolation between the previous and current point.
                const double t = (double(row.Offset) - prev.Offset) / (double(cur.Offset) - prev.Offset);
                levelOf(row, l) = float(prev.Level + (double(cur.Level) - prev.Level) * t);
            }
        }
        ++k;
    }
    out.Count = k;
}
