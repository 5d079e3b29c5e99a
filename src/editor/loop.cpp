#include "editor/loop.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "editor/mouse.h"
#include "editor/screen.h"
#include "maze/grid.h"
#include "maze/level_file.h"
#include "maze/rescue.h"

namespace editor {

std::uint8_t selectedKind = formats::Wall;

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

void selectKind(std::uint8_t kind) {
    selectedKind = kind;
    showSelection(kind);
}

void placeSelection() {
    if (selectedKind == formats::Player && !noPlayerPlaced()) selectKind(formats::Empty);
    maze::MazeGrid.at(Cursor.column, Cursor.row) = selectedKind;
}

void walkCursorTo(int column, int row) {
    if (Cursor.column == column && Cursor.row == row) return;
    maze::eraseCursorMarker();
    Cursor.column = static_cast<std::int8_t>(column);
    Cursor.row = static_cast<std::int8_t>(row);
    clampCursor();
    maze::drawCursorMarker();
    maze::drawPositionDisplay();
}

void clampCursor() {
    if (Cursor.column > formats::LastColumn) Cursor.column = formats::LastColumn;
    if (Cursor.column < formats::FirstColumn) Cursor.column = formats::FirstColumn;
    if (Cursor.row < formats::FirstRow) Cursor.row = formats::FirstRow;
    if (Cursor.row > formats::LastRow) Cursor.row = formats::LastRow;
}

bool noPlayerPlaced() {
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            if (maze::MazeGrid.at(c, r) == formats::Player) return false;
    return true;
}

void runEditor() {
    maze::armRescue(true);   // from here on any end but a finished save keeps the maze
    console::setMouseReporting(true);   // the mouse draws from the first screen on
    resetStroke();
    for (;;) {
        const console::Input input = console::readInput();
        if (input.isMouse) {
            // A report is no key: it acts as the keys it stands for would,
            // or not at all (and then nothing is drawn).
            if (handleMouse(input.mouse)) drawMaze();
            continue;
        }
        std::uint8_t key = input.key;
        bool extended = false;
        if (key == KeyCodeView) showCellCodes();
        if (key >= '1' && key <= '5') selectKind(static_cast<std::uint8_t>(key - '0'));
        if (key == KeySpace) key = KeyEnter;
        if (key == KeyEnter) placeSelection();
        if (key == console::ExtendedKey) {
            extended = true;
            key = console::readKey();
            moveCursor(key);
            maze::drawPositionDisplay();
        }
        drawMaze();
        // Only the ESC key itself ends editing, not an extended key whose
        // second code happens to be 27.
        if (key == KeyEscape && !extended) {
            console::setMouseReporting(false);   // the save dialogue has no mouse
            maze::saveLevel();
        }
    }
}

}  // namespace editor
