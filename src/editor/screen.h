// Everything the editor shows: header, frame, key help, legend, the maze,
// the selected kind and the code view.
#pragma once
#include <cstdint>

namespace editor {

extern std::uint8_t wallGlyph;   // 219, the full block

void drawEditorScreen();
void drawMaze();
void showSelection(std::uint8_t kind);
void showCellCodes();
// The kind whose legend entry (its digit and its name) stands at (column,
// row); 0 when none does.
std::uint8_t legendKindAt(int column, int row);

}  // namespace editor
