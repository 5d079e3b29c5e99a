// Can the player reach a goal?  Steps go to the four neighbouring cells,
// never into a wall; stepping onto an obstacle eats it.
#pragma once
#include <optional>

#include "formats/cells.h"

namespace mnd {

// The fewest obstacles that must be eaten on any way from the player at
// (column, row) to a goal; nothing when no way leads to one.
std::optional<int> fewestObstaclesToGoal(const formats::Grid& grid, int column, int row);

}  // namespace mnd
