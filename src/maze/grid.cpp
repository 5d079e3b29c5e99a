#include "maze/grid.h"

#include "console/console.h"

namespace maze {

Grid MazeGrid{};
CursorPosition Cursor{FirstColumn, FirstRow};
std::string LevelFileName;

namespace {
constexpr int MarkerColour = 9;   // light blue "K"
constexpr int PlainColour = 7;
}  // namespace

void setLevelFileName(const std::string& name) { LevelFileName = name.substr(0, LevelFileNameMax); }

void clearMaze() {
    for (int c = FirstColumn; c <= LastColumn; ++c)
        for (int r = FirstRow; r <= LastRow; ++r) MazeGrid.at(c, r) = Empty;
    // The position display of the editor for the first cell.
    console::gotoXY(74, 24);
    console::setTextColor(MarkerColour);
    console::writeText("[01x01]");
}

void resetEditorState() {
    console::clearScreen();
    LevelFileName.clear();
    Cursor = {FirstColumn, FirstRow};
    drawCursorMarker();
    console::setTextColor(PlainColour);
}

void drawCursorMarker() {
    console::gotoXY(Cursor.column, Cursor.row);
    console::setTextColor(MarkerColour);
    console::writeText("K");
    console::gotoXY(Cursor.column, Cursor.row);
}

void eraseCursorMarker() {
    console::gotoXY(Cursor.column, Cursor.row);
    console::setTextColor(PlainColour);
    console::writeText(" ");
}

}  // namespace maze
