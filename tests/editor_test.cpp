// The editor on scripted keys: the editor screen, the cell glyphs, cursor
// moves and the position display, the one-player rule, the code view and the
// keys that do nothing.  Each run stops where the script runs out, with the
// editor waiting for its next key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_helpers.h"
#include "maze/grid.h"
#include "formats/level_format.h"
#include "support.h"

using namespace testing_support;
using namespace job_helpers;

namespace {

// Same code as the "\xDB" that the glyph tests expect for a placed wall (0xDB is 219), so frame
// and wall cells can be told apart by position, not by character.
constexpr std::uint8_t Block = 219;

// Fixture for runs that stop inside the editor. The screen belongs to a ProgramRun, but the maze
// and the cursor are globals in maze:: that the next run rewrites. A test with several runs
// therefore gives each its own ProgramRun and copies MazeGrid before starting the next one.
class Editor : public ::testing::Test {
protected:
    // Run the editor on a new maze with `keys`; the script must run out
    // inside the editor.
    const console::Screen& edit(const Bytes& keys) {
        // The keys that lead to a new maze come first, so `keys` starts with the cursor on (2, 3)
        // and the wall selected.
        runScript(run, newMaze() + keys);
        // EXPECT and not ASSERT: a fatal gtest assertion needs a function returning void, and this
        // one returns a reference into `run`. That reference follows the fixture's run and lives
        // no longer than the test.
        EXPECT_TRUE(run.exhausted) << "the editor ended: exit " << run.outcome.exitCode;
        return run.screen;
    }
    // The legend digit that is highlighted (0 when none or several).
    static int selectedDigit(const console::Screen& s) {
        // Columns of the digits 1 to 5 in row 25. They must agree with the legend spans in
        // ScreenAfterANewMaze.
        const int places[] = {21, 31, 45, 55, 69};
        int found = 0;
        for (int k = 1; k <= 5; ++k) {
            const auto& cell = s.at(places[k - 1], 25);
            EXPECT_EQ(cell.ch, '0' + k);
            // The first highlighted digit is stored, and a second one turns the result into -1,
            // which stays because -1 also counts as found. With 2 and 4 highlighted, `found` goes
            // 0, 2, -1 and the caller gets 0. A digit in neither colour 13 nor 14 fails here.
            if (cell.colour == 13) found = found ? -1 : k;
            else EXPECT_EQ(cell.colour, 14) << "digit " << k;
        }
        return found < 0 ? 0 : found;
    }

    // Declared before `run`, so the directory object is constructed first and destroyed last.
    ScratchDir dir;
    ProgramRun run;
};

// ---- the editor screen --------------------------------------------------

TEST_F(Editor, ScreenAfterANewMaze) {
    const console::Screen& s = edit({});
    // Header.
    EXPECT_TRUE(textAt(s, 15, 1, "Planszownik v 1.0", 7));
    EXPECT_EQ(rowText(s, 1).substr(0, 14), std::string(14, ' '));
    // The title has 17 characters and fills columns 15 to 31. The string index is one less than
    // the column, so index 31 is column 32 and 49 blanks reach column 80.
    EXPECT_EQ(rowText(s, 1).substr(31), std::string(49, ' '));
    // Frame: rows 2 and 22 whole, corners included; both sides.
    for (int c = 1; c <= 80; ++c)
        for (int r : {2, 22}) {
            EXPECT_EQ(s.at(c, r).ch, Block) << c << "," << r;
            EXPECT_EQ(s.at(c, r).colour, 7) << c << "," << r;
        }
    for (int r = 3; r <= 21; ++r)
        for (int c : {1, 80}) {
            EXPECT_EQ(s.at(c, r).ch, Block) << c << "," << r;
            EXPECT_EQ(s.at(c, r).colour, 7) << c << "," << r;
        }
    // An empty maze: blank but for the marker.
    EXPECT_TRUE(textAt(s, 2, 3, "K", 9));
    for (int c = 2; c <= 79; ++c)
        for (int r = 3; r <= 21; ++r)
            if (c != 2 || r != 3) {
                // Only the character is compared, so the colour of a blank cell is left open. Cell
                // (2, 3) is skipped because the marker stands there.
                EXPECT_EQ(s.at(c, r).ch, ' ') << c << "," << r;
            }
    EXPECT_EQ(rowText(s, 23), std::string(80, ' '));

    // Key help, row 24.
    struct Span {
        // One-based screen column, as textAt takes it; the substr calls below count from zero.
        int column;
        const char* text;
        int colour;
    };
    // The spans join without gaps: "Enter" ends at 21 and " lub " starts at 22, down to "-koniec",
    // which ends at 62. Together with the blank checks below and the position display at 74 to 80,
    // the whole row is covered.
    const Span help[] = {
        {17, "Enter", 14}, {22, " lub ", 7}, {27, "spacja", 14},
        {33, " - postaw obiekt    ", 7}, {53, "ESC", 14}, {56, "-koniec", 7},
    };
    for (const Span& h : help) EXPECT_TRUE(textAt(s, h.column, 24, h.text, h.colour));
    EXPECT_EQ(rowText(s, 24).substr(0, 16), std::string(16, ' '));
    EXPECT_EQ(rowText(s, 24).substr(62, 11), std::string(11, ' '));
    // The display counts from the first maze cell: column minus 1 and row minus 2, so the start
    // cell (2, 3) reads 01x01.
    EXPECT_TRUE(textAt(s, 74, 24, "[01x01]", 9));

    // Legend, row 25, with "1" selected.
    const Span legend[] = {
        {5, "Zmiana obiektu: ", 9}, {21, "1", 13}, {22, "-sciana ", 7}, {30, " 2", 14},
        {32, "-puste pole  ", 7}, {45, "3", 14}, {46, "-ludek   ", 7}, {55, "4", 14},
        {56, "-przeszkoda  ", 7}, {69, "5", 14}, {70, "-meta", 7},
    };
    // These spans also join, from 5 to 74. The blank before the 2 belongs to the digit's span and
    // has its colour 14, not the 7 of the name before it.
    for (const Span& l : legend) EXPECT_TRUE(textAt(s, l.column, 25, l.text, l.colour));
    EXPECT_EQ(rowText(s, 25).substr(0, 4), std::string(4, ' '));
    EXPECT_EQ(rowText(s, 25).substr(74), std::string(6, ' '));
    EXPECT_EQ(s.scrolls, 0u) << "the editor never scrolls";
    EXPECT_FALSE(s.cursorVisible);
    EXPECT_TRUE(maze::LevelFileName.empty());
}

TEST_F(Editor, SelectionKeysMoveTheHighlight) {
    // The empty script gives the selection a new maze starts with. The two-key scripts show that
    // the last digit wins and the earlier highlight is taken back: "51" must leave just the 1 lit,
    // since two lit digits would come back as 0.
    const std::pair<const char*, int> cases[] = {
        {"", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"51", 1}, {"44", 4}, {"25", 5}};
    for (auto& [keys, digit] : cases) {
        ProgramRun r;
        runScript(r, newMaze() + text(keys));
        EXPECT_EQ(selectedDigit(r.screen), digit) << "keys '" << keys << "'";
    }
}

// ---- glyphs ---------------------------------------------------------------

TEST_F(Editor, PlacedKindsShowTheirGlyphs) {
    // Along row 3: wall, player, obstacle, goal, then a wall turned empty.
    Bytes keys = text("1") + Bytes{Enter} + right() + text("3") + Bytes{Enter} + right() + text("4") +
                 Bytes{Enter} + right() + text("5") + Bytes{Enter} + right() + text("1") + Bytes{Enter} +
                 text("2") + Bytes{Enter} + right();
    // The last right() matters: the marker hides the cell it stands on, so column 6 can be checked
    // on the screen only after the marker has gone on to column 7.
    const console::Screen& s = edit(keys);
    EXPECT_TRUE(textAt(s, 2, 3, "\xDB", 7));
    EXPECT_TRUE(textAt(s, 3, 3, "o", 9));
    EXPECT_TRUE(textAt(s, 4, 3, ".", 14));
    EXPECT_TRUE(textAt(s, 5, 3, "M", 12));
    EXPECT_TRUE(textAt(s, 6, 3, " "));
    EXPECT_TRUE(textAt(s, 7, 3, "K", 9));
    // Columns 2 to 7 in order. The last entry is the cell under the marker, which must still be
    // empty in the grid: the K exists on the screen alone.
    const std::uint8_t expected[] = {formats::Wall, formats::Player, formats::Obstacle, formats::Goal, formats::Empty, formats::Empty};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(maze::MazeGrid.at(2 + i, 3), expected[i]) << "column " << 2 + i;
}

TEST_F(Editor, MarkerCoversThePlacedKind) {
    const console::Screen& s = edit(text("5") + Bytes{Enter});
    EXPECT_EQ(maze::MazeGrid.at(2, 3), formats::Goal);
    EXPECT_TRUE(textAt(s, 2, 3, "K", 9));
}

// ---- moves and the position display ----------------------------------------

TEST_F(Editor, MovesClampAndShowThePosition) {
    // `column` and `row` are screen coordinates while `display` counts from the maze corner, so a
    // marker on (14, 12) goes with "[13x10]".
    struct Case {
        const char* name;
        Bytes keys;
        int column, row;  // where the marker stands
        const char* display;
    };
    // The "and back" cases tell a clamped cursor from one that keeps counting past the edge.
    // Eighty steps right from column 2 stop at 79 and one step left gives 78; an unclamped cursor
    // would be at 81.
    const Case cases[] = {
        {"right", right(), 3, 3, "[02x01]"},
        {"down", down(), 2, 4, "[01x02]"},
        {"nine right", repeat(right(), 9), 11, 3, "[10x01]"},
        {"down and right", repeat(down(), 9) + repeat(right(), 12), 14, 12, "[13x10]"},
        {"back up", repeat(down(), 3) + up(), 2, 5, "[01x03]"},
        {"left edge", left(), 2, 3, "[01x01]"},
        {"top edge", up(), 2, 3, "[01x01]"},
        {"right edge", repeat(right(), 80), 79, 3, "[78x01]"},
        {"bottom edge", repeat(down(), 25), 2, 21, "[01x19]"},
        {"bottom right", repeat(right(), 90) + repeat(down(), 30), 79, 21, "[78x19]"},
        {"off the right edge and back", repeat(right(), 80) + left(), 78, 3, "[77x01]"},
        {"off the bottom and back", repeat(down(), 25) + up(), 2, 20, "[01x18]"},
        {"off the left and back", repeat(left(), 3) + right(), 3, 3, "[02x01]"},
    };
    for (const Case& c : cases) {
        ProgramRun r;
        runScript(r, newMaze() + c.keys);
        const console::Screen& s = r.screen;
        EXPECT_TRUE(textAt(s, 74, 24, c.display, 9)) << c.name;
        EXPECT_TRUE(textAt(s, c.column, c.row, "K", 9)) << c.name;
        EXPECT_EQ(maze::Cursor.column, c.column) << c.name;
        EXPECT_EQ(maze::Cursor.row, c.row) << c.name;
        // Exactly one marker: the old places were erased.
        int markers = 0;
        // The bounds leave out the frame and the text rows. Nothing is placed in these runs, so a
        // second K could come only from a place the marker has left.
        for (int col = 2; col <= 79; ++col)
            for (int row = 3; row <= 21; ++row) markers += s.at(col, row).ch == 'K';
        EXPECT_EQ(markers, 1) << c.name;
        // The frame is never overwritten by the marker.
        EXPECT_EQ(s.at(80, c.row).ch, Block) << c.name;
        // On the bottom row this cell touches the marker, so a step too far down would show here.
        EXPECT_EQ(s.at(c.column, 22).ch, Block) << c.name;
    }
}

TEST_F(Editor, PlacementAfterMovesLandsUnderTheCursor) {
    // More steps than the maze has cells push the cursor into the corner (79, 21). The closing
    // left() uncovers the obstacle for the screen check.
    edit(repeat(right(), 90) + repeat(down(), 30) + text("4") + Bytes{Enter} + left());
    EXPECT_EQ(maze::MazeGrid.at(79, 21), formats::Obstacle);
    EXPECT_TRUE(textAt(run.screen, 79, 21, ".", 14));
    // The total catches a placement that also wrote some other cell, which the check of the corner
    // alone would miss.
    int placed = 0;
    for (auto cell : maze::MazeGrid.cells) placed += cell != formats::Empty;
    EXPECT_EQ(placed, 1);
}

// ---- the one-player rule ---------------------------------------------------

TEST_F(Editor, OnePlayerRule) {
    // `cells` must name each cell that ends up non-empty, because the loop below compares the
    // total as well. Cells expected to be empty are listed where a refusal or a replacement has to
    // be seen.
    struct Case {
        const char* name;
        Bytes keys;
        std::vector<std::pair<std::pair<int, int>, std::uint8_t>> cells;  // (column,row) -> kind
        int selected;
    };
    const Bytes E{Enter};
    // A refusal has two effects, and the cases check both: the target cell becomes empty, whatever
    // it held, and the selection changes to 2. In "refused over a wall" the wall on (3, 3) is lost
    // although no player is placed there. The player's own cell counts too, so a second Enter on
    // it empties it. Overwriting the player with a wall or with empty makes the next player legal
    // again.
    const Case cases[] = {
        {"first player placed, selection stays", text("3") + E + right(), {{{2, 3}, formats::Player}}, 3},
        {"again on the same cell empties it", text("3") + E + E + right(), {{{2, 3}, formats::Empty}}, 2},
        {"second player elsewhere gives empty",
         text("3") + E + right() + E + right(),
         {{{2, 3}, formats::Player}, {{3, 3}, formats::Empty}}, 2},
        {"refused over a wall",
         right() + text("1") + E + left() + text("3") + E + right() + E + right(),
         {{{2, 3}, formats::Player}, {{3, 3}, formats::Empty}}, 2},
        {"refused over a goal",
         down() + text("5") + E + up() + text("3") + E + down() + text("3") + E + right(),
         {{{2, 3}, formats::Player}, {{2, 4}, formats::Empty}}, 2},
        {"a player far away still counts",
         repeat(right(), 80) + repeat(down(), 20) + text("3") + E + repeat(left(), 80) + repeat(up(), 20) + E +
             right(),
         {{{79, 21}, formats::Player}, {{2, 3}, formats::Empty}}, 2},
        {"wall over the only player, then a player again",
         text("3") + E + text("1") + E + right() + text("3") + E + right(),
         {{{2, 3}, formats::Wall}, {{3, 3}, formats::Player}}, 3},
        {"empty over the player, then a player again",
         text("3") + E + text("2") + E + text("3") + E + right(),
         {{{2, 3}, formats::Player}}, 3},
        {"after the refusal the selection places empties",
         text("3") + E + right() + text("5") + E + text("3") + E + right() + E + right(),
         {{{2, 3}, formats::Player}, {{3, 3}, formats::Empty}, {{4, 3}, formats::Empty}}, 2},
        {"goals and obstacles any number",
         text("5") + E + right() + E + right() + E + text("4") + right() + E + right() + E + right(),
         {{{2, 3}, formats::Goal}, {{3, 3}, formats::Goal}, {{4, 3}, formats::Goal}, {{5, 3}, formats::Obstacle},
          {{6, 3}, formats::Obstacle}}, 4},
    };
    for (const Case& c : cases) {
        ProgramRun r;
        runScript(r, newMaze() + c.keys);
        ASSERT_TRUE(r.exhausted) << c.name;
        int nonEmpty = 0;
        for (auto cell : maze::MazeGrid.cells) nonEmpty += cell != formats::Empty;
        // Counted from the list, without the entries that are Empty: "refused over a goal" lists
        // two cells but expects one non-empty cell in the whole maze.
        int expectedNonEmpty = 0;
        for (auto& [place, kind] : c.cells) {
            EXPECT_EQ(maze::MazeGrid.at(place.first, place.second), kind)
                << c.name << " at " << place.first << "," << place.second;
            expectedNonEmpty += kind != formats::Empty;
        }
        EXPECT_EQ(nonEmpty, expectedNonEmpty) << c.name;
        EXPECT_EQ(selectedDigit(r.screen), c.selected) << c.name;
    }
}

TEST_F(Editor, SpaceActsExactlyAsEnter) {
    // One script with the placing key left open. In row 3 it puts a wall on column 2, a player on
    // 3 that the second press empties, a player on 4, a refused player on 5 and a goal on 6. The
    // last press puts another goal on (6, 4).
    auto withKey = [](std::uint8_t place) {
        const Bytes P{place};
        return text("1") + P + right() + text("3") + P + P + right() + text("3") + P + right() + text("3") + P +
               right() + text("5") + P + down() + P;
    };
    ProgramRun enter, space;
    runScript(enter, newMaze() + withKey(Enter));
    // A copy, because the second run overwrites the global grid.
    const formats::Grid afterEnter = maze::MazeGrid;
    runScript(space, newMaze() + withKey(Space));
    ASSERT_TRUE(enter.exhausted);
    ASSERT_TRUE(space.exhausted);
    EXPECT_EQ(maze::MazeGrid.cells, afterEnter.cells);
    EXPECT_EQ(enter.screen.cells, space.screen.cells);
    // Equal runs alone would also pass if neither key placed anything, so the result is pinned to
    // known kinds.
    EXPECT_EQ(afterEnter.at(2, 3), formats::Wall);
    EXPECT_EQ(afterEnter.at(3, 3), formats::Empty);
    EXPECT_EQ(afterEnter.at(4, 3), formats::Player);
    EXPECT_EQ(afterEnter.at(5, 3), formats::Empty);
}

TEST_F(Editor, KeysWithoutMeaningChangeNothing) {
    // A base state with a player, a wall and the obstacle selected.
    const Bytes base = text("3") + Bytes{Enter} + right() + text("1") + Bytes{Enter} + right() + text("4");
    // The state to compare with: player on (2, 3), wall on (3, 3), marker on (4, 3) and the 4
    // highlighted.
    ProgramRun reference;
    runScript(reference, newMaze() + base);
    const formats::Grid grid = maze::MazeGrid;
    // Near misses of real keys: capital O beside the "o" of the code view, 0 and 6 beside the
    // digits 1 to 5. Bytes{3} is the control code 3, not the digit "3", which would change the
    // selection.
    const Bytes noOps[] = {text("O"), text("0"), text("6"), text("9"), text("x"), text("k"), Bytes{9},
                           Bytes{8}, Bytes{3}, Bytes{127}};
    for (const Bytes& key : noOps) {
        ProgramRun r;
        runScript(r, newMaze() + base + key);
        EXPECT_TRUE(r.exhausted) << int(key[0]);
        // Comparing all cells also covers the legend and the position display, so a changed
        // selection or a moved marker shows up here.
        EXPECT_EQ(r.screen.cells, reference.screen.cells) << "key " << int(key[0]);
        EXPECT_EQ(maze::MazeGrid.cells, grid.cells) << "key " << int(key[0]);
        EXPECT_EQ(r.backend.bells, 0);
        EXPECT_TRUE(r.backend.tones.empty());
    }
}

TEST_F(Editor, KeyAfterAPlacementRepaintsTheCell) {
    // A refused player placement turns the goal under it into empty; the
    // repaint of the same pass shows it once the marker moves on.
    const console::Screen& s = edit(text("3") + Bytes{Enter} + right() + text("5") + Bytes{Enter} + text("3") +
                                    Bytes{Enter} + right());
    EXPECT_TRUE(textAt(s, 3, 3, " "));
    // The first player is what causes the refusal, and it must outlast it.
    EXPECT_TRUE(textAt(s, 2, 3, "o", 9));
}

// ---- the code view ----------------------------------------------------------

// A wall, a player, an obstacle and a goal along row 3 from column 2, a wall
// at (5, 4); the marker ends on (4, 3) with the wall selected.
Bytes codeViewMaze() {
    // The closing up() and left() go from (5, 4) back over the goal to (4, 3), so the marker
    // covers the obstacle and the display reads [03x01].
    return text("1") + Bytes{Enter} + right() + text("3") + Bytes{Enter} + right() + text("4") + Bytes{Enter} +
           right() + text("5") + Bytes{Enter} + down() + text("1") + Bytes{Enter} + up() + left();
}

TEST_F(Editor, CodeViewShowsEveryCellAsItsDigit) {
    const console::Screen beforeView = edit(codeViewMaze());
    ProgramRun viewRun;
    // The script runs out while the view waits for its closing key, which leaves the view on the
    // screen for the checks.
    runScript(viewRun, newMaze() + codeViewMaze() + text("o"));
    ASSERT_TRUE(viewRun.exhausted);
    const console::Screen& s = viewRun.screen;
    for (int c = 2; c <= 79; ++c)
        for (int r = 3; r <= 21; ++r) {
            // The expected digit comes from the grid, which covers all 78 by 19 cells. The two
            // fixed digits after the loop keep the check from resting on the grid alone.
            std::uint8_t kind = maze::MazeGrid.at(c, r);
            ASSERT_TRUE(textAt(s, c, r, std::string(1, static_cast<char>('0' + kind)), 7)) << c << "," << r;
        }
    EXPECT_TRUE(textAt(s, 4, 3, "4", 7)) << "the cursor cell shows its digit too";
    EXPECT_TRUE(textAt(s, 5, 4, "1", 7));
    // Frame, key help, legend and position display stay.
    for (int r : {1, 2, 22, 23, 24, 25}) EXPECT_EQ(rowText(s, r), rowText(beforeView, r)) << "row " << r;
    for (int r = 3; r <= 21; ++r) {
        EXPECT_EQ(s.at(1, r), beforeView.at(1, r));
        EXPECT_EQ(s.at(80, r), beforeView.at(80, r));
    }
}

TEST_F(Editor, CodeViewClosesOnOneKeyAndEditingGoesOn) {
    // Run to the view, close it, then move right once.  A closing key that
    // leaked into the editor would select, place, move or end editing.
    const Bytes after = right();
    // The same script without the view. Screen and grid are what each closed view must lead back
    // to, so both are copied before the later runs.
    const console::Screen plain = edit(codeViewMaze() + after);
    const formats::Grid grid = maze::MazeGrid;
    struct Case {
        const char* name;
        Bytes closer;
    };
    // A leaked key would leave a trace: "3" would move the highlight, Enter would put a wall over
    // the obstacle on (4, 3), and ESC would end editing. An extended key is two codes, so a view
    // that took just the first would hand the second to the editor as a plain key.
    const Case closers[] = {
        {"a letter", text("x")},
        {"a digit", text("3")},       // taken by the view, selects nothing
        {"Enter", Bytes{Enter}},      // places nothing
        {"ESC", Bytes{Escape}},       // does not end editing
        {"an arrow", up()},           // does not move the cursor
        {"extended 0,'3'", extended('3')},   // second code taken too
        {"extended 0,27", extended(27)},     // second code taken too
    };
    for (const Case& c : closers) {
        ProgramRun r;
        runScript(r, newMaze() + codeViewMaze() + text("o") + c.closer + after);
        ASSERT_TRUE(r.exhausted) << c.name << ": exit " << r.outcome.exitCode;
        // Nothing may be left over: both the closing key and the arrow after it were read.
        EXPECT_EQ(r.backend.keysLeft(), 0u) << c.name;
        EXPECT_EQ(r.screen.cells, plain.cells) << c.name;
        EXPECT_EQ(maze::MazeGrid.cells, grid.cells) << c.name;
        // The arrow after the view took effect exactly once, from column 4 to column 5.
        EXPECT_TRUE(textAt(r.screen, 74, 24, "[04x01]", 9)) << c.name;
        EXPECT_EQ(selectedDigit(r.screen), 1) << c.name;
    }
}

TEST_F(Editor, ClosedCodeViewShowsTheMarker) {
    const console::Screen& s = edit(codeViewMaze() + text("o") + text("x"));
    // The marker is back on the cursor cell, where the view had shown the obstacle's digit. The
    // cells after it must be glyphs again, not digits.
    EXPECT_TRUE(textAt(s, 4, 3, "K", 9));
    EXPECT_TRUE(textAt(s, 2, 3, "\xDB", 7));
    EXPECT_TRUE(textAt(s, 3, 3, "o", 9));
    EXPECT_TRUE(textAt(s, 5, 3, "M", 12));
    EXPECT_TRUE(textAt(s, 6, 3, " "));
}

// ---- extended keys that are no arrows --------------------------------------------

TEST_F(Editor, OtherExtendedKeysWriteOnlyThePositionDisplay) {
    // After a few moves, overwrite the display with a scribble; a function
    // key must bring it back without moving the cursor.
    const Bytes moves = repeat(right(), 4) + repeat(down(), 2);
    // The second codes 13 and 32 are Enter and space when they come as plain keys. Taken that way
    // they would place a wall, which the check for an empty grid below would catch.
    const Bytes others[] = {extended(59), extended(83), extended(71), extended(1), extended(13), extended(32)};
    for (const Bytes& key : others) {
        ProgramRun r;
        int requests = 0;
        // Requests are counted from zero, one for each code: two before the moves, then two for
        // each of the six arrows, so the scribble falls on request 14. If newMaze() sends a
        // different number of keys, the 2 must change with it.
        const int scribbleAt = 2 + static_cast<int>(moves.size());  // the first code of `key`
        r.backend.onKey = [&](const console::Screen&) {
            // The counter goes up on each request but matches once, so the scribble is not
            // repeated after the key has been handled. It goes through console::model() because
            // the callback's own screen is const.
            if (requests++ == scribbleAt)
                for (int c = 74; c <= 80; ++c) console::model().at(c, 24) = console::Cell{'#', 4};
        };
        runScript(r, newMaze() + moves + key);
        ASSERT_TRUE(r.exhausted) << int(key[1]);
        EXPECT_TRUE(textAt(r.screen, 74, 24, "[05x03]", 9)) << int(key[1]);
        EXPECT_TRUE(textAt(r.screen, 6, 5, "K", 9)) << int(key[1]);
        // Four steps right from column 2 and two down from row 3, as the moves alone leave it.
        EXPECT_EQ(maze::Cursor.column, 6);
        EXPECT_EQ(maze::Cursor.row, 5);
        for (auto cell : maze::MazeGrid.cells) ASSERT_EQ(cell, formats::Empty) << int(key[1]);
        EXPECT_EQ(selectedDigit(r.screen), 1) << int(key[1]);
    }
}

TEST_F(Editor, ExtendedKeyWithSecondCode27DoesNotEndEditing) {
    // As a plain key 27 is ESC, so reading the second code on its own would open the save
    // dialogue. The arrow after it shows that the editor still takes keys.
    const console::Screen& s = edit(extended(27) + right());
    EXPECT_EQ(run.backend.keysLeft(), 0u);
    EXPECT_TRUE(textAt(s, 15, 1, "Planszownik v 1.0", 7)) << "still the editor, no save dialogue";
    EXPECT_TRUE(textAt(s, 74, 24, "[02x01]", 9));
    EXPECT_TRUE(textAt(s, 3, 3, "K", 9));
}

TEST_F(Editor, LoadedLevelShowsNoPositionUntilTheFirstExtendedKey) {
    // The file must exist before the runs below load it, and they give its name without the
    // extension.
    writeFile("lvl.mnd", formats::encodeLevel(filledGrid(formats::Empty), 0));
    // Keys that are not extended leave the display blank.
    ProgramRun quiet;
    // Goes through selecting, placing, opening the code view, closing it with "k" and selecting
    // again, none of which may write the display.
    runScript(quiet, loadMaze("lvl") + text("x3") + Bytes{Enter} + text("o") + text("k") + text("1"));
    ASSERT_TRUE(quiet.exhausted);
    // Seven blanks, the full width of the display from column 74 to 80.
    EXPECT_TRUE(textAt(quiet.screen, 74, 24, "       "));
    // The first extended key writes it, also when it does not move.
    const std::pair<Bytes, const char*> firsts[] = {
        {right(), "[02x01]"}, {left(), "[01x01]"}, {extended(59), "[01x01]"}, {down(), "[01x02]"}};
    // left() at the left edge and extended(59) leave the cursor on (2, 3) and must still write
    // [01x01]. Each key gets a freshly loaded level, so that it really is the first extended key
    // in the editor.
    for (auto& [key, display] : firsts) {
        ProgramRun r;
        runScript(r, loadMaze("lvl") + text("x") + key);
        ASSERT_TRUE(r.exhausted);
        EXPECT_TRUE(textAt(r.screen, 74, 24, display, 9)) << display;
    }
}

}  // namespace
