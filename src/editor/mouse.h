// The mouse in the editor.  Every report acts as a sequence of keys would:
// a left press on a maze cell walks the cursor there and places the
// selection (arrows and Enter), a drag with the left button held does so on
// every cell the pointer crosses, a right press on a maze cell selects the
// kind under it and a left press on a legend entry selects that kind (its
// digit key).  Everything else does nothing.
#pragma once
#include "console/input.h"

namespace editor {

// Act on one report; true when it did something, so the maze is redrawn as
// after a key.
bool handleMouse(const console::MouseReport& report);
// No stroke under way (the editor starts without one).
void resetStroke();

}  // namespace editor
