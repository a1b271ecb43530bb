#pragma once

#include "quantity/SingleValue.h"

#include <QString>

#include <array>
#include <bit>
#include <cstdint>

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
class AreaDetailTable {
public:
    static constexpr int kColumns = 57;
    // Room for both half-sections in full and a crossing row between every
    // pair of neighbours; the table never runs out of rows.
    static constexpr int kRows = 384;

    // Empties the table. Only the written-marks of the rows in use are reset
    // (an unwritten cell reads as 0 whatever it holds), so a run over many
    // cross-sections does not wipe the whole table each time.
    void clear();

    int rowCount() const { return m_rows; }
    // areaDetailRowCount: the index of the last row written, -1 when none.
    int areaDetailRowCount() const { return m_rows - 1; }

    // Appends an empty row and returns its index; -1 when the table is full.
    int addRow() { return m_rows < kRows ? m_rows++ : -1; }

    void set(int row, int column, double value)
    {
        m_cells[row][column] = value;
        m_written[row] |= std::uint64_t(1) << column;
    }

    // Writes an offset or level cell (columns 0 to 3) as its Single text reads
    // back (singleValue) and returns that value. Each of these cells
    // remembers the last Single it was given and its value: offsets and
    // template levels come back at the same row from one cross-section to
    // the next, and are then not converted again.
    double setLevel(int row, int column, float level)
    {
        const double v = m_levelMemo[row].value(column, level);
        set(row, column, v);
        return v;
    }
    // Makes the cell unwritten again.
    void erase(int row, int column) { m_written[row] &= ~(std::uint64_t(1) << column); }
    bool has(int row, int column) const { return (m_written[row] >> column) & 1u; }
    // An empty cell reads as 0.
    double value(int row, int column) const { return has(row, column) ? m_cells[row][column] : 0.0; }

    QString text(int row, int column) const;

private:
    static constexpr int kLevelColumns = 4;
    // The last Single written to each level cell of a row and its value; the
    // empty memo (bits of 0.0f, value 0) is already right.
    struct LevelMemo {
        std::array<std::uint32_t, kLevelColumns> bits{};
        std::array<double, kLevelColumns> values{};

        double value(int column, float level)
        {
            const std::uint32_t levelBits = std::bit_cast<std::uint32_t>(level);
            if (bits[column] != levelBits) {
                bits[column] = levelBits;
                values[column] = singleValue(level);
            }
            return values[column];
        }
    };

    std::array<std::array<double, kColumns>, kRows> m_cells{};
    std::array<LevelMemo, kRows> m_levelMemo{};
    std::array<std::uint64_t, kRows> m_written{};
    int m_rows = 0;
};
