#pragma once

#include "quantity/LevelRow.h"

#include <vector>

// The rows of one chainage of a section, in offset and ID order.
struct ChainageGroup {
    StoredValue chainage;
    std::vector<LevelRow> rows;
};
