// Saving and loading level files.
#pragma once
#include "runtime/files.h"

namespace maze {

// The save dialogue and writer run when editing ends; ends the program.
[[noreturn]] void saveLevel();
// Read the cells of a level file opened by the caller into the MazeGrid.
void loadLevel(runtime::File& file);

}  // namespace maze
