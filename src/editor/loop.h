// The editor's key loop.
#pragma once
#include <cstdint>

namespace editor {

extern std::uint8_t selectedKind;

[[noreturn]] void runEditor();
void clampCursor();
bool noPlayerPlaced();

// The keys' actions, for the mouse to do exactly what keys would do.
// A digit key: `kind` becomes the selection and the legend shows it.
void selectKind(std::uint8_t kind);
// Enter: the selection into the cell under the cursor (one-player rule).
void placeSelection();
// Arrows walking the cursor to a maze cell: the marker moves and the
// position display shows the new place.  No step when it stands there.
void walkCursorTo(int column, int row);

}  // namespace editor
