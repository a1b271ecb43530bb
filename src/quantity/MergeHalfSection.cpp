#include "quantity/MergeHalfSection.h"

#include <algorithm>

namespace {

// Left uninitialised where it is only written before it is read (the
// points of a line); {} is the empty point.
struct LinePoint {
    float offset;
    float level;
};

// Where slot 0 of a line lies. A surveyed line's slot 0 is its point
// nearest the centre line, on it only when the survey has a point there;
// a design's slot 0 is its centre point.
enum class FirstSlot { AsSurveyed, OnCentreLine };

// One of the three lines: its points as the merge reads them, and a cursor.
// Slot 0 gives the centre row its level; it is never a row of its own. The
// points are copied up to the end of the list (its first slot from 1 on
// whose level is 0 or less), and an empty point follows them: such a point
// is never chosen, never taken at the same offset and never interpolated
// to, so the line rests there for good, as at an empty slot.
// Each row moves a cursor by one point at most, so with at most kRows rows
// no cursor gets beyond slot kRows, and no more slots are copied.
class Line {
public:
    template <typename Point>
    Line(std::span<const Point> points, FirstSlot first)
    {
        const int end = std::min(int(points.size()), kCapacity - 1);
        const float offset = end > 0 && first == FirstSlot::AsSurveyed ? points[0].offset : 0.0f;
        m_points[0] = {offset, end > 0 ? points[0].level : 0.0f};
        int n = 1;
        while (n < end && !(points[n].level <= 0)) {
            m_points[n] = {points[n].offset, points[n].level};
            ++n;
        }
        m_points[n] = {};
    }

    const LinePoint& previous() const { return m_points[m_cursor - 1]; }
    // Whether x lies between the centre line and a slot 0 beyond it, where
    // the line keeps the level that the centre row takes from slot 0.
    bool beforeFirstSlot(float x) const { return m_cursor == 1 && x < m_points[0].offset; }
    const LinePoint& current() const { return m_points[m_cursor]; }
    // Whether a point follows slot 0: if not, slot 1 holds the empty point.
    bool hasPointsBeyondCentre() const { return m_points[1].level > 0; }
    // Only a point with a level is ever passed, so the cursor never moves
    // beyond the empty point.
    void advance() { ++m_cursor; }

private:
    static constexpr int kCapacity = HalfSection::kRows + 2;
    LinePoint m_points[kCapacity];
    int m_cursor = 1;
};

// A point of another line holds a point back when it comes first: it has
// an offset (0 means its line has ended) and a level. A point without a
// level (a template on a missing design level) can never be chosen, so it
// must not hold the other lines back either.
bool holdsBack(const LinePoint& p, const LinePoint& other)
{
    return p.offset > other.offset && other.offset != 0 && other.level > 0;
}

// The ground or design point is next unless another line's point comes
// before it, or it has no offset or no level.
bool comesFirst(const LinePoint& p, const LinePoint& other1, const LinePoint& other2)
{
    if (p.offset <= 0 || p.level <= 0)
        return false;
    return !holdsBack(p, other1) && !holdsBack(p, other2);
}

// comesFirst beside a single other line.
bool comesFirst(const LinePoint& p, const LinePoint& other)
{
    return p.offset > 0 && p.level > 0 && !holdsBack(p, other);
}

// The level of a line at offset x, interpolated between its previous and
// current point; only where x lies between them: beyond them the line has
// no level (0).
float levelBetween(const LinePoint& prev, const LinePoint& cur, float x)
{
    if (!(cur.level > 0 && prev.level > 0) || cur.offset == prev.offset)
        return 0;
    if (x < std::min(prev.offset, cur.offset) || x > std::max(prev.offset, cur.offset))
        return 0;
    const double t = (double(x) - prev.offset) / (double(cur.offset) - prev.offset);
    return float(prev.level + (double(cur.level) - prev.level) * t);
}

// The line whose point makes the next row (0 ground, 1 design, 2 executed),
// -1 when none can be chosen; only the first Lines lines are looked at.
template <int Lines>
int chosenLine(const Line (&lines)[3])
{
    const LinePoint& g = lines[0].current();
    const LinePoint& d = lines[1].current();
    if constexpr (Lines == 2) {
        if (comesFirst(g, d))
            return 0;
        return comesFirst(d, g) ? 1 : -1;
    } else {
        const LinePoint& e = lines[2].current();
        if (comesFirst(g, d, e))
            return 0;
        if (comesFirst(d, g, e))
            return 1;
        return e.level > 0 ? 2 : -1;
    }
}

// The level of a line that was not chosen at the offset of the new row: its
// own point there (it then moves on), else the level interpolated to it.
float levelAt(Line& line, float offset)
{
    const LinePoint& cur = line.current();
    if (cur.offset == offset && cur.level > 0) {
        const float level = cur.level;
        line.advance();
        return level;
    }
    if (line.beforeFirstSlot(offset))
        return line.previous().level;
    return levelBetween(line.previous(), cur, offset);
}

// The rows from row 1 on, merged from the first Lines lines; with two, the
// executed level of every row is left at 0. Returns the row count.
template <int Lines>
int mergeRows(Line (&lines)[3], HalfSection& out)
{
    int k = 1;
    while (k < HalfSection::kRows) {
        bool anyLevel = false;
        for (int l = 0; l < Lines; ++l)
            anyLevel = anyLevel || lines[l].current().level > 0;
        if (!anyLevel)
            break;
        const int chosen = chosenLine<Lines>(lines);
        // A round that can choose no point ends the merge; it adds no row.
        if (chosen < 0)
            break;

        float levels[3] = {0, 0, 0};
        const float offset = lines[chosen].current().offset;
        levels[chosen] = lines[chosen].current().level;
        lines[chosen].advance();
        for (int l = 0; l < Lines; ++l) {
            if (l != chosen)
                levels[l] = levelAt(lines[l], offset);
        }
        out.rows[k] = {offset, levels[0], levels[1], levels[2]};
        ++k;
    }
    return k;
}

} // namespace

void mergeHalfSection(std::span<const GroundPoint> ground, std::span<const DesignPoint> design,
                      std::span<const GroundPoint> executed, HalfSection& out)
{
    out.clear();
    Line lines[3] = {{ground, FirstSlot::AsSurveyed}, {design, FirstSlot::OnCentreLine},
                     {executed, FirstSlot::AsSurveyed}};
    out.rows[0] = {0, lines[0].previous().level, lines[1].previous().level, lines[2].previous().level};
    // An executed line without a point beyond the centre line never holds
    // the others back, is never chosen and has no level at any row but the
    // centre one: the merge of the other two lines then leaves it out.
    out.count = lines[2].hasPointsBeyondCentre() ? mergeRows<3>(lines, out) : mergeRows<2>(lines, out);
}
