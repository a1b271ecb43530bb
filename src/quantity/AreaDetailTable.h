#pragma once

#include "db/Single.h"

#include <QString>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

// The area calculation table of one cross-section: one row per offset of the
// merged half-sections (left outermost first, then the right from the centre
// line out) with the crossing rows between them, and 57 columns:
//   0 offset, 1 ground, 2 design, 3 executed level,
//   4/5 depth of cut/fill, 6/7 their strip averages, 8 strip width,
//   8 + n strip amount of quantity column n (9 cut area, 10 fill area),
//   11/12 depth of cut/fill to executed, 13/14 their averages,
//   15/16 executed cut/fill area, 17/18 cut/fill within both.
//
// Cells hold numbers and know whether they were written; text() gives the
// cell as the table shows it: columns 0 to 3 (offsets and levels) with
// Single precision (7 significant digits), computed columns with double
// precision (15), an unwritten cell as empty text. Offsets and levels are
// stored as their Single text reads back (singleValue), so computations
// that read cells see what the table shows.
//
// The rows are held as they are added, up to kRows; a table that is emptied
// and filled again (a quantity run's, from one chainage to the next) keeps
// the room it had, so refilling it allocates nothing.
class AreaDetailTable {
public:
    static constexpr int kColumns = 57;
    // Room for both half-sections in full and a crossing row between every
    // pair of neighbours; the table never runs out of rows.
    static constexpr int kRows = 384;

    // Empties the table. A row's written-marks are reset when it is added
    // again (an unwritten cell reads as 0 whatever it holds), so a run over
    // many cross-sections does not wipe its rows each time.
    void clear() { m_rows = 0; }

    int rowCount() const { return m_rows; }
    // areaDetailRowCount: the index of the last row written, -1 when none.
    int areaDetailRowCount() const { return m_rows - 1; }

    // Appends an empty row and returns its index; -1 when the table is full.
    int addRow()
    {
        if (m_rows == int(m_rowData.size())) {
            if (m_rows == kRows)
                return -1;
            m_rowData.emplace_back();
        }
        m_rowData[size_t(m_rows)].written = 0;
        return m_rows++;
    }

    void set(int row, int column, double value)
    {
        Row& r = m_rowData[size_t(row)];
        r.cells[size_t(column)] = value;
        r.written |= std::uint64_t(1) << column;
    }

    // Writes an offset or level cell (columns 0 to 3) as its Single text reads
    // back (singleValue) and returns that value. Survey offsets and template
    // levels come back from one cross-section to the next, though not always
    // at the same row (a crossing row moves the rows beyond it): their values
    // are kept by the Single's bits and not converted again. Ground and
    // executed levels are surveyed anew at every cross-section and converted
    // each time.
    double setLevel(int row, int column, float level)
    {
        const double v = column == kOffsetColumn   ? m_offsetValues.value(level)
                         : column == kDesignColumn ? m_designValues.value(level)
                                                   : Single::fromFloat(level);
        set(row, column, v);
        return v;
    }
    // Makes the cell unwritten again.
    void erase(int row, int column) { m_rowData[size_t(row)].written &= ~(std::uint64_t(1) << column); }
    // Of a row below rowCount().
    bool has(int row, int column) const { return (m_rowData[size_t(row)].written >> column) & 1u; }
    // An empty cell reads as 0.
    double value(int row, int column) const
    {
        return has(row, column) ? m_rowData[size_t(row)].cells[size_t(column)] : 0.0;
    }

    QString text(int row, int column) const;

private:
    static constexpr int kOffsetColumn = 0;
    static constexpr int kDesignColumn = 2;
    // The values of the Singles last converted, each in the slot its bits
    // hash to (the top bits of their product with 2^32 / golden ratio); a
    // Single whose slot holds other bits is converted and takes the slot.
    // The empty cache (bits of 0.0f, value 0) is already right.
    class LevelValues {
    public:
        double value(float level)
        {
            const std::uint32_t levelBits = std::bit_cast<std::uint32_t>(level);
            const std::uint32_t slot = (levelBits * 0x9e3779b1u) >> (32 - kSlotBits);
            if (m_bits[slot] != levelBits) {
                m_bits[slot] = levelBits;
                m_values[slot] = Single::fromFloat(level);
            }
            return m_values[slot];
        }

    private:
        static constexpr int kSlotBits = 8;
        std::array<std::uint32_t, 1 << kSlotBits> m_bits{};
        std::array<double, 1 << kSlotBits> m_values{};
    };

    struct Row {
        std::array<double, kColumns> cells;
        std::uint64_t written = 0;   // one bit per column
    };
    // Rows from m_rows on are room kept from an earlier filling.
    std::vector<Row> m_rowData;
    LevelValues m_offsetValues;
    LevelValues m_designValues;
    int m_rows = 0;
};
