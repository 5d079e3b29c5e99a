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

}  // namespace editor
