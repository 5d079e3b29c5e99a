#include "editor/loop.h"

#include "console/console.h"
#include "editor/screen.h"
#include "maze/grid.h"
#include "maze/level_file.h"
#include "maze/rescue.h"

namespace editor {

std::uint8_t selectedKind = maze::Wall;

namespace {
using maze::Cursor;

constexpr std::uint8_t KeyEnter = 13, KeyEscape = 27, KeySpace = 32, KeyCodeView = 'o';

// Cursor steps of the arrow keys, by scan code.
struct Step {
    std::uint8_t scan;
    int dColumn, dRow;
};
constexpr Step ArrowSteps[] = {{72, 0, -1}, {80, 0, 1}, {75, -1, 0}, {77, 1, 0}};

void writeTwoDigits(int n) {
    if (n < 10) console::writeText('0');
    console::writeText(static_cast<long>(n));
}

void place() {
    if (selectedKind == maze::Player && !noPlayerPlaced()) {
        selectedKind = maze::Empty;
        showSelection(maze::Empty);
    }
    maze::MazeGrid.at(Cursor.column, Cursor.row) = selectedKind;
}

void moveCursor(std::uint8_t scan) {
    for (const Step& s : ArrowSteps) {
        if (s.scan != scan) continue;
        maze::eraseCursorMarker();
        Cursor.column = static_cast<std::int8_t>(Cursor.column + s.dColumn);
        Cursor.row = static_cast<std::int8_t>(Cursor.row + s.dRow);
        clampCursor();
        maze::drawCursorMarker();
    }
}
}  // namespace

void clampCursor() {
    if (Cursor.column > maze::LastColumn) Cursor.column = maze::LastColumn;
    if (Cursor.column < maze::FirstColumn) Cursor.column = maze::FirstColumn;
    if (Cursor.row < maze::FirstRow) Cursor.row = maze::FirstRow;
    if (Cursor.row > maze::LastRow) Cursor.row = maze::LastRow;
}

bool noPlayerPlaced() {
    for (int c = maze::FirstColumn; c <= maze::LastColumn; ++c)
        for (int r = maze::FirstRow; r <= maze::LastRow; ++r)
            if (maze::MazeGrid.at(c, r) == maze::Player) return false;
    return true;
}

void drawPositionDisplay() {
    console::gotoXY(74, 24);
    console::setTextColor(9);
    console::writeText('[');
    writeTwoDigits(Cursor.column - 1);
    console::writeText('x');
    writeTwoDigits(Cursor.row - 2);
    console::writeText(']');
}

void runEditor() {
    maze::armRescue(true);   // from here on a hangup keeps the maze
    for (;;) {
        std::uint8_t key = console::readKey();
        bool extended = false;
        if (key == KeyCodeView) showCellCodes();
        if (key >= '1' && key <= '5') {
            selectedKind = static_cast<std::uint8_t>(key - '0');
            showSelection(selectedKind);
        }
        if (key == KeySpace) key = KeyEnter;
        if (key == KeyEnter) place();
        if (key == 0) {
            extended = true;
            key = console::readKey();
            moveCursor(key);
            drawPositionDisplay();
        }
        drawMaze();
        // Only the ESC key itself ends editing, not an extended key whose
        // second code happens to be 27.
        if (key == KeyEscape && !extended) maze::saveLevel();
    }
}

}  // namespace editor
