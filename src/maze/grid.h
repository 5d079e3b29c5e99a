// The maze: one program-wide grid of 78 x 19 cells addressed by the screen
// column (2..79) and row (3..21) at which the editor shows each cell, the
// editor's cursor and the current level file name.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace maze {

enum CellKind : std::uint8_t { Wall = 1, Empty = 2, Player = 3, Obstacle = 4, Goal = 5 };

constexpr int FirstColumn = 2, LastColumn = 79;
constexpr int FirstRow = 3, LastRow = 21;
constexpr int Width = LastColumn - FirstColumn + 1;   // 78
constexpr int Height = LastRow - FirstRow + 1;        // 19
constexpr int CellCount = Width * Height;             // 1482

inline bool isCellKind(std::uint8_t code) { return code >= Wall && code <= Goal; }

// Cells stored column by column: (c, r) is element (c - 2) * 19 + (r - 3).
struct Grid {
    std::array<std::uint8_t, CellCount> cells;
    std::uint8_t& at(int c, int r) { return cells[(c - FirstColumn) * Height + (r - FirstRow)]; }
    std::uint8_t at(int c, int r) const { return cells[(c - FirstColumn) * Height + (r - FirstRow)]; }
};

struct CursorPosition {
    std::int8_t column;
    std::int8_t row;
};

constexpr std::size_t LevelFileNameMax = 12;

// Program-wide state.
extern Grid MazeGrid;
extern CursorPosition Cursor;
extern std::string LevelFileName;   // at most LevelFileNameMax characters

// Keep a name within the LevelFileName limit.
void setLevelFileName(const std::string& name);

void clearMaze();
void resetEditorState();
void drawCursorMarker();
void eraseCursorMarker();

}  // namespace maze
