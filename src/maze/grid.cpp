/*
 * Holds the editor's shared state and draws the cursor marker and position display from it. The
 * drawing functions move the console cursor and change the text colour, so what is written next
 * must set its own.
 */
#include "maze/grid.h"

#include <array>

#include "console/console.h"
#include "formats/colours.h"
#include "formats/number_text.h"
#include "formats/utf8.h"

namespace maze {

formats::Grid MazeGrid{};
CursorPosition Cursor{formats::FirstColumn, formats::FirstRow};
std::string LevelFileName;

namespace {
constexpr int MarkerColour = formats::LightBlue;   // the "K" and the position display
constexpr int PlainColour = formats::Grey;

// n (0..99) as two digits, a leading zero below 10.
void writeTwoDigits(int n) {
    const std::array<char, 2> digits = formats::twoDigits(n);
    console::writeText(digits[0]);
    console::writeText(digits[1]);
}
}  // namespace

// Characters, not bytes: a name typed in UTF-8 is never cut inside one.
void setLevelFileName(const std::string& name) {
    LevelFileName = name.substr(0, formats::utf8Prefix(name, LevelFileNameMax));
}

void clearMaze() {
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r) MazeGrid.at(c, r) = formats::Empty;
    drawPositionDisplay();
}

void resetEditorState() {
    console::clearScreen();
    LevelFileName.clear();
    // Must come before the marker is drawn, which takes its place from Cursor. The cells of
    // MazeGrid are left as they are.
    Cursor = {formats::FirstColumn, formats::FirstRow};
    drawCursorMarker();
    console::setTextColor(PlainColour);
}

void drawCursorMarker() {
    console::gotoXY(Cursor.column, Cursor.row);
    console::setTextColor(MarkerColour);
    console::writeText("K");
    // Writing the letter moved the console cursor on; this puts it back on the marker.
    console::gotoXY(Cursor.column, Cursor.row);
}

void eraseCursorMarker() {
    // Erases at the current Cursor, so call this before moving it, or the old marker stays.
    console::gotoXY(Cursor.column, Cursor.row);
    console::setTextColor(PlainColour);
    console::writeText(" ");
}

void drawPositionDisplay() {
    console::gotoXY(74, 24);
    console::setTextColor(MarkerColour);
    console::writeText('[');
    // Columns 2 to 79 show as 01 to 78, and rows 3 to 21 below as 01 to 19.
    writeTwoDigits(Cursor.column - 1);
    console::writeText('x');
    writeTwoDigits(Cursor.row - 2);
    console::writeText(']');
}

}  // namespace maze
