// The whole-maze redraw against the model it must leave: every cell in its
// kind's glyph, blanks of Empty in the colour in force at that point of the
// column-by-column walk, the marker on top, light blue in force and the
// output position on the cursor cell.  The walk is worked out here cell by
// cell, without the console, for two wall glyphs.
#include <gtest/gtest.h>

#include <random>

#include "console/console.h"
#include "editor/screen.h"
#include "maze/grid.h"

namespace {

struct Expected {
    std::uint8_t ch, colour;   // colour 0: the colour in force
};

console::Screen expectedRedraw(const console::Screen& before, std::uint8_t wall) {
    const Expected glyphs[] = {{' ', 0}, {wall, 7}, {' ', 0}, {'o', 9}, {'.', 14}, {'M', 12}};
    console::Screen s = before;
    std::uint8_t colour = 7;
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
            const std::uint8_t kind = maze::MazeGrid.at(c, r);
            const Expected g = formats::isCellKind(kind) ? glyphs[kind] : glyphs[formats::Empty];
            if (g.colour) colour = g.colour;
            s.at(c, r) = console::Cell{g.ch, colour};
        }
    s.at(maze::Cursor.column, maze::Cursor.row) = console::Cell{'K', 9};
    s.column = maze::Cursor.column;
    s.row = maze::Cursor.row;
    s.colour = 9;
    return s;
}

TEST(MazeRedraw, LeavesTheModelTheWalkGives) {
    const std::uint8_t savedWall = editor::wallGlyph;
    std::mt19937 rng(7);
    // The wall glyph is the one in force, whatever it is (above 13, as the
    // redraw needs).
    for (std::uint8_t wall : {std::uint8_t{219}, std::uint8_t{177}}) {
        SCOPED_TRACE(static_cast<int>(wall));
        editor::wallGlyph = wall;
        // Every kind, and now and then a code that is no kind.
        for (auto& cell : maze::MazeGrid.cells) cell = rng() % 16 == 0 ? static_cast<std::uint8_t>(rng()) : 1 + rng() % 5;
        maze::Cursor = {static_cast<std::int8_t>(2 + rng() % 78), static_cast<std::int8_t>(3 + rng() % 19)};
        console::resetModel();
        console::setTextColor(12);   // not the colour the redraw starts with
        console::gotoXY(40, 24);
        const console::Screen before = console::model();
        editor::drawMaze();
        const console::Screen want = expectedRedraw(before, wall);
        const console::Screen& got = console::model();
        for (int r = 1; r <= console::Rows; ++r)
            for (int c = 1; c <= console::Columns; ++c)
                ASSERT_EQ(got.at(c, r), want.at(c, r)) << "cell " << c << "," << r;
        EXPECT_EQ(got.column, want.column);
        EXPECT_EQ(got.row, want.row);
        EXPECT_EQ(got.colour, want.colour);
    }
    editor::wallGlyph = savedWall;
}

}  // namespace
