// The maze being edited: one program-wide grid, the editor's cursor and the
// current level file name, and the cursor's marks on the screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/cells.h"

namespace maze {

struct CursorPosition {
    std::int8_t column;
    std::int8_t row;
};

// Name limits, in characters: a level name as typed (without ".mnd") and the
// file name kept.
constexpr int LevelNameMax = 8;
constexpr std::size_t LevelFileNameMax = 12;

// Program-wide state.
extern formats::Grid MazeGrid;
extern CursorPosition Cursor;
extern std::string LevelFileName;   // at most LevelFileNameMax characters (UTF-8 in a UTF-8 terminal)

// Keep a name within the LevelFileName limit.
void setLevelFileName(const std::string& name);

// Every cell Empty, and the position display written for the Cursor where
// it stands; the Cursor stays and no cell is drawn (the caller draws the maze).
void clearMaze();
void resetEditorState();
void drawCursorMarker();
void eraseCursorMarker();
// "[ccxrr]" at the bottom right: the cursor's cell, counted from 01x01.
void drawPositionDisplay();

}  // namespace maze
