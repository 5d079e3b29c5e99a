// Everything the editor shows: header, frame, key help, legend, the maze,
// the selected kind and the code view.
#pragma once
#include <cstdint>

namespace editor {

// 219, the full block: set once at start-up, never changed.  The maze
// redraw counts on it being no control byte (above 13).
extern std::uint8_t wallGlyph;

void drawEditorScreen();
void drawMaze();
void showSelection(std::uint8_t kind);
void showCellCodes();
// The kind whose legend entry (its digit and its name) stands at (column,
// row); 0 when none does.
std::uint8_t legendKindAt(int column, int row);

}  // namespace editor
