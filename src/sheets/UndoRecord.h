#pragma once

#include <QString>

// What an edit replaced: the former cell texts (cells separated by a tab,
// rows by CR LF) and the top-left cell they came from. Pasting text at
// (row, col) restores them.
struct UndoRecord {
    QString text;
    int col = 0;
    int row = 0;
    bool valid = false;
};
