#include "editor/loop.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "editor/screen.h"
#include "maze/grid.h"
#include "maze/level_file.h"
#include "maze/rescue.h"

namespace editor {

std::uint8_t selectedKind = maze::Wall;

namespace {
using maze::Cursor;

using console::KeyEnter, console::KeyEscape, console::KeySpace;
constexpr std::uint8_t KeyCodeView = 'o';

// Cursor steps of the arrow keys, by scan code.
struct Step {
    std::uint8_t scan;
    int dColumn, dRow;
};
constexpr Step ArrowSteps[] = {
    {console::ScanUp, 0, -1}, {console::ScanDown, 0, 1}, {console::ScanLeft, -1, 0}, {console::ScanRight, 1, 0}};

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

void runEditor() {
    maze::armRescue(true);   // from here on any end but a finished save keeps the maze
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
        if (key == console::ExtendedKey) {
            extended = true;
            key = console::readKey();
            moveCursor(key);
            maze::drawPositionDisplay();
        }
        drawMaze();
        // Only the ESC key itself ends editing, not an extended key whose
        // second code happens to be 27.
        if (key == KeyEscape && !extended) maze::saveLevel();
    }
}

}  // namespace editor
