#pragma once

#include "quantity/StoredValue.h"

// One row of Initial or Executed as the quantity code reads it (Bank only
// in Executed).
struct LevelRow {
    StoredValue chainage;
    StoredValue offset;
    StoredValue level;
    StoredValue bank;
};
