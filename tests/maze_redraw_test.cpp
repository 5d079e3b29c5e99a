// The whole-maze redraw against a maze drawn by hand and the screen it must
// leave, written out cell by cell: each kind in its glyph and colour, a code
// that is no kind as a blank, every blank in the colour in force where the
// column-by-column walk reaches it, the marker "K" on top, light blue in
// force and the output position on the cursor cell; nothing outside the
// maze touched.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "editor/screen.h"
#include "maze/grid.h"

namespace {

// Columns 2..4 of the maze, a row of the table a screen row (3..21); every
// cell right of them is a wall.  The maze: '#' wall, ' ' empty, 'o' player,
// '.' obstacle, 'M' goal, '?' the code 0 and '!' the code 255 (no kind); the
// cursor stands on the goal at (2, 21).  What the same cells must show: '#'
// the wall glyph, ' ' a blank, and the colour of each (hexadecimal): 7 light
// grey, 9 light blue, C light red, E yellow.  The blank at (2, 3) is grey
// though red was in force before the redraw; the blanks below the player
// are light blue, those below the obstacle yellow; the blank at the top of
// column 3 is light red, the colour of the goal at the bottom of column 2,
// the cell walked before it (the cursor's marker covers that goal), and so
// are those below the goal of column 3.
struct Row {
    const char* maze;
    const char* shown;
    const char* colours;
};
constexpr Row Drawn[] = {
    {"  #", "  #", "7C7"},   // row 3
    {"o##", "o##", "977"},   // row 4
    {" M#", " M#", "9C7"},   // row 5
    {"? #", "  #", "9C7"},   // row 6
    {"# #", "# #", "7C7"},   // row 7
    {"  #", "  #", "7C7"},   // row 8
    {". #", ". #", "EC7"},   // row 9
    {"! #", "  #", "EC7"},   // row 10
    {"  #", "  #", "EC7"},   // row 11
    {"  #", "  #", "EC7"},   // row 12
    {"  #", "  #", "EC7"},   // row 13
    {"  #", "  #", "EC7"},   // row 14
    {"  #", "  #", "EC7"},   // row 15
    {"  #", "  #", "EC7"},   // row 16
    {"  #", "  #", "EC7"},   // row 17
    {"  #", "  #", "EC7"},   // row 18
    {"  #", "  #", "EC7"},   // row 19
    {"  #", "  #", "EC7"},   // row 20
    {"M #", "K #", "9C7"},   // row 21
};
constexpr int DrawnColumns = 3;

std::uint8_t kindOf(char c) {
    switch (c) {
        case '#': return formats::Wall;
        case ' ': return formats::Empty;
        case 'o': return formats::Player;
        case '.': return formats::Obstacle;
        case 'M': return formats::Goal;
        case '?': return 0;
        default: return 255;
    }
}

std::uint8_t hexDigit(char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

TEST(MazeRedraw, ShowsTheMazeAsDrawnByHand) {
    const std::uint8_t savedWall = editor::wallGlyph;
    // The wall glyph is the one in force, whatever it is.
    for (std::uint8_t wall : {std::uint8_t{219}, std::uint8_t{177}}) {
        SCOPED_TRACE("wall glyph " + std::to_string(wall));
        editor::wallGlyph = wall;
        maze::MazeGrid.cells.fill(formats::Wall);
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            for (int i = 0; i < DrawnColumns; ++i)
                maze::MazeGrid.at(formats::FirstColumn + i, r) = kindOf(Drawn[r - formats::FirstRow].maze[i]);
        maze::Cursor = {formats::FirstColumn, formats::LastRow};

        console::resetModel();
        // Something outside the maze, and a colour and position in force
        // that the redraw must not keep.
        console::gotoXY(1, 1);
        console::writeText("frame");
        console::setTextColor(12);
        console::gotoXY(40, 24);
        const console::Screen before = console::model();
        editor::drawMaze();
        const console::Screen& got = console::model();

        for (int r = 1; r <= console::Rows; ++r)
            for (int c = 1; c <= console::Columns; ++c) {
                const bool inMaze = c >= formats::FirstColumn && c <= formats::LastColumn && r >= formats::FirstRow &&
                                    r <= formats::LastRow;
                console::Cell want = before.at(c, r);
                if (inMaze && c < formats::FirstColumn + DrawnColumns) {
                    const Row& row = Drawn[r - formats::FirstRow];
                    const char g = row.shown[c - formats::FirstColumn];
                    want = {g == '#' ? wall : static_cast<std::uint8_t>(g),
                            hexDigit(row.colours[c - formats::FirstColumn])};
                } else if (inMaze) {
                    want = {wall, 7};
                }
                ASSERT_EQ(got.at(c, r), want) << "cell " << c << "," << r << ": shows (" << int(got.at(c, r).ch)
                                              << ", " << int(got.at(c, r).colour) << ")";
            }
        EXPECT_EQ(got.column, 2);
        EXPECT_EQ(got.row, 21);
        EXPECT_EQ(got.colour, 9);
    }
    editor::wallGlyph = savedWall;
}

}  // namespace
