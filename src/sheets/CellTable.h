#pragma once

#include <QString>

// Cells addressed by row and column from 0, holding text: what the block
// editor reads and writes. The grid of a sheet is one.
class CellTable {
public:
    virtual ~CellTable() = default;
    virtual int rows() const = 0;
    virtual int cols() const = 0;
    virtual QString text(int row, int col) const = 0;
    virtual void setText(int row, int col, const QString& text) = 0;
};
