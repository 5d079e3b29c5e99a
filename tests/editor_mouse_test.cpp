// The mouse in the editor, in-process: raw mouse reports (SGR and the old
// encoding, whole, byte by byte and cut inside reports) go through the
// terminal's decoder into the program, and the maze, the cursor, the
// selection and the whole screen must come out exactly as the keys that do
// the same leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "terminal/mouse.h"
#include "terminal/render.h"
#include "editor/loop.h"
#include "job_helpers.h"
#include "maze/grid.h"
#include "mouse_reports.h"
#include "formats/level_format.h"
#include "support.h"

using namespace testing_support;
using namespace job_helpers;

namespace {

using console::MouseAction;
using console::MouseButton;

// ---- Reports as a terminal sends them ---------------------------------------

enum Modifier { NoModifier = 0, ShiftKey = 4, MetaKey = 8, CtrlKey = 16 };

struct Report {
    MouseAction action;
    MouseButton button;
    int column, row;
    int modifiers = NoModifier;
};

Report press(int c, int r, MouseButton b = MouseButton::Left, int mods = NoModifier) {
    return {MouseAction::Press, b, c, r, mods};
}
Report drag(int c, int r, MouseButton b = MouseButton::Left) { return {MouseAction::Motion, b, c, r}; }
Report release(int c, int r, MouseButton b = MouseButton::Left) { return {MouseAction::Release, b, c, r}; }

enum class Encoding { Sgr, Old };

// The button number both encodings share.
int buttonNumber(const Report& r, Encoding e) {
    static constexpr int numbers[] = {0, 1, 2, 3, 64, 128};   // in MouseButton order
    int b = numbers[static_cast<int>(r.button)] | r.modifiers;
    if (r.action == MouseAction::Motion) b |= 32;
    if (r.action == MouseAction::Release && e == Encoding::Old) b = 3 | r.modifiers;   // names no button
    return b;
}

std::string encode(const Report& r, Encoding e) {
    const int b = buttonNumber(r, e);
    return e == Encoding::Sgr ? sgr(b, r.column, r.row, r.action == MouseAction::Release)
                              : x10(b, r.column, r.row);
}

// How the bytes of the reports reach the program: in one read, one byte per
// read, or in reads cut inside every report.
enum class Cut { Whole, Bytewise, InsideReports };

std::vector<std::string> reads(const std::vector<Report>& reports, Encoding e, Cut cut) {
    std::vector<std::string> out;
    std::string all;
    for (const Report& r : reports) all += encode(r, e);
    switch (cut) {
    case Cut::Whole:
        out.push_back(all);
        break;
    case Cut::Bytewise:
        for (char c : all) out.emplace_back(1, c);
        break;
    case Cut::InsideReports: {
        std::string carry;
        for (const Report& r : reports) {
            const std::string bytes = encode(r, e);
            const std::size_t half = bytes.size() / 2;
            out.push_back(carry + bytes.substr(0, half));
            carry = bytes.substr(half);
        }
        out.push_back(carry);
        break;
    }
    }
    return out;
}

// ---- Keys that do the same ----------------------------------------------------

struct Point {
    int column, row;
};

// Arrows from `from` to `to`.
Bytes walk(Point from, Point to) {
    Bytes keys;
    for (int c = from.column; c < to.column; ++c) keys = keys + right();
    for (int c = from.column; c > to.column; --c) keys = keys + left();
    for (int r = from.row; r < to.row; ++r) keys = keys + down();
    for (int r = from.row; r > to.row; --r) keys = keys + up();
    return keys;
}

// Walk to each cell in turn from `start` and press Enter on it.
Bytes visit(Point start, const std::vector<Point>& cells) {
    Bytes keys;
    Point at = start;
    for (Point p : cells) {
        keys = keys + walk(at, p) + Bytes{Enter};
        at = p;
    }
    return keys;
}

const Point Start{2, 3};   // the cursor on a new maze

// ---- Running both ---------------------------------------------------------------

struct State {
    formats::Grid grid{};
    console::Screen screen{};
    int column = 0, row = 0;
    int selected = 0;
    int bells = 0;
};

// A mark on a maze cell that only a repaint of the maze removes.
constexpr int MarkColumn = 40, MarkRow = 12;
const console::Cell Mark{'#', 4};

// The program on a new maze: `setup` keys, then either `keys` or the mouse
// reads (`reports` reports), then `after` keys; the script runs out inside
// the editor.  With `mark`, a maze cell is marked just before the first
// report is handed to the program.
State play(const Bytes& setup, const std::vector<std::string>& mouseReads, const Bytes& keys, const Bytes& after,
           std::size_t reports = 0, bool mark = false) {
    ProgramRun run;
    run.backend.add(newMaze() + setup);
    for (const std::string& r : mouseReads) run.backend.addBytes(r);
    if (mark)
        run.backend.onKey = [&](const console::Screen&) {
            if (run.backend.keysLeft() == reports + after.size()) console::model().at(MarkColumn, MarkRow) = Mark;
        };
    runScript(run, keys + after);
    EXPECT_TRUE(run.exhausted) << "the editor ended: exit " << run.outcome.exitCode;
    State s;
    s.grid = maze::MazeGrid;
    s.screen = run.screen;
    s.column = maze::Cursor.column;
    s.row = maze::Cursor.row;
    s.selected = editor::selectedKind;
    s.bells = run.backend.bells;
    return s;
}

::testing::AssertionResult sameState(const State& mouse, const State& keys) {
    if (mouse.grid.cells != keys.grid.cells) {
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
            for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
                if (mouse.grid.at(c, r) != keys.grid.at(c, r))
                    return ::testing::AssertionFailure() << "maze differs first at " << c << "," << r << ": mouse "
                                                         << int(mouse.grid.at(c, r)) << ", keys "
                                                         << int(keys.grid.at(c, r));
    }
    if (mouse.column != keys.column || mouse.row != keys.row)
        return ::testing::AssertionFailure() << "cursor at " << mouse.column << "," << mouse.row << ", keys leave it at "
                                             << keys.column << "," << keys.row;
    if (mouse.selected != keys.selected)
        return ::testing::AssertionFailure() << "selection " << mouse.selected << ", keys give " << keys.selected;
    for (int r = 1; r <= console::Rows; ++r)
        for (int c = 1; c <= console::Columns; ++c)
            if (!(mouse.screen.at(c, r) == keys.screen.at(c, r)))
                return ::testing::AssertionFailure() << "screen differs at " << c << "," << r << ": row is '"
                                                     << rowText(mouse.screen, r) << "', keys give '"
                                                     << rowText(keys.screen, r) << "'";
    if (mouse.screen.column != keys.screen.column || mouse.screen.row != keys.screen.row ||
        mouse.screen.colour != keys.screen.colour)
        return ::testing::AssertionFailure() << "output position or colour differs";
    if (mouse.bells != 0) return ::testing::AssertionFailure() << mouse.bells << " bells";
    return ::testing::AssertionSuccess();
}

struct MouseCase {
    const char* name;
    Bytes setup;                  // keys before, in both runs
    std::vector<Report> reports;
    Bytes keys;                   // the keys that do what the reports do (none: nothing happens)
    Bytes after = {};             // keys after, in both runs
};

// Every case in both encodings and every way of cutting the reads.
void expectSameAsKeys(const std::vector<MouseCase>& cases) {
    for (const MouseCase& c : cases) {
        const State byKeys = play(c.setup, {}, c.keys, c.after);
        for (Encoding e : {Encoding::Sgr, Encoding::Old})
            for (Cut cut : {Cut::Whole, Cut::Bytewise, Cut::InsideReports}) {
                SCOPED_TRACE(std::string(c.name) + (e == Encoding::Sgr ? ", SGR" : ", old encoding") + ", cut " +
                             std::to_string(static_cast<int>(cut)));
                const State byMouse = play(c.setup, reads(c.reports, e, cut), {}, c.after);
                EXPECT_TRUE(sameState(byMouse, byKeys));
                // Reports that do nothing draw nothing either: a mark on the
                // maze survives them.
                if (c.keys.empty() && c.after.empty()) {
                    const State marked = play(c.setup, reads(c.reports, e, cut), {}, {}, c.reports.size(), true);
                    EXPECT_EQ(marked.screen.at(MarkColumn, MarkRow), Mark) << "a report that does nothing drew the maze";
                }
            }
    }
}

// A row of cells from (c0, row) to (c1, row).
std::vector<Point> rowOf(int c0, int c1, int row) {
    std::vector<Point> cells;
    for (int c = c0; c0 <= c1 ? c <= c1 : c >= c1; c += c0 <= c1 ? 1 : -1) cells.push_back({c, row});
    return cells;
}

std::vector<Report> dragAlong(const std::vector<Point>& cells) {
    std::vector<Report> reports{press(cells.front().column, cells.front().row)};
    for (std::size_t i = 1; i < cells.size(); ++i) reports.push_back(drag(cells[i].column, cells[i].row));
    reports.push_back(release(cells.back().column, cells.back().row));
    return reports;
}

// ---- Left button on the maze ----------------------------------------------------

TEST(EditorMouse, ClicksPlaceAsArrowsAndEnter) {
    expectSameAsKeys({
        {"a click", {}, {press(10, 5), release(10, 5)}, visit(Start, {{10, 5}})},
        {"a click with the goal selected", text("5"), {press(79, 21), release(79, 21)}, visit(Start, {{79, 21}})},
        {"a click on the cursor's own cell", text("4"), {press(2, 3), release(2, 3)}, Bytes{Enter}},
        {"clicks in the four corners", text("1"),
         {press(2, 3), release(2, 3), press(79, 3), release(79, 3), press(79, 21), release(79, 21), press(2, 21),
          release(2, 21)},
         visit(Start, {{2, 3}, {79, 3}, {79, 21}, {2, 21}})},
        {"Shift, Ctrl and Meta do not matter", text("5"),
         {press(10, 5, MouseButton::Left, ShiftKey), release(10, 5), press(12, 6, MouseButton::Left, CtrlKey),
          release(12, 6), press(14, 7, MouseButton::Left, MetaKey | ShiftKey), release(14, 7)},
         visit(Start, {{10, 5}, {12, 6}, {14, 7}})},
        {"a click over a placed kind", text("5") + Bytes{Enter} + text("1"), {press(2, 3), release(2, 3)},
         Bytes{Enter}},
    });
}

TEST(EditorMouse, DragsPlaceOnEveryCellCrossed) {
    expectSameAsKeys({
        {"a drag along a row", {}, dragAlong(rowOf(10, 40, 5)), visit(Start, rowOf(10, 40, 5))},
        {"a drag back along a row", text("4"), dragAlong(rowOf(60, 30, 12)), visit(Start, rowOf(60, 30, 12))},
        {"a drag down a column", text("5"), dragAlong({{7, 3}, {7, 4}, {7, 5}, {7, 6}}),
         visit(Start, {{7, 3}, {7, 4}, {7, 5}, {7, 6}})},
        // Reports that skip cells: the straight lines between them are filled.
        {"a fast diagonal drag with skipped cells", text("1"),
         {press(10, 5), drag(14, 9), drag(20, 12), drag(18, 19), release(18, 19)},
         visit(Start, {{10, 5}, {11, 6}, {12, 7}, {13, 8}, {14, 9},                         // 45 degrees
                       {15, 10}, {16, 10}, {17, 11}, {18, 11}, {19, 12}, {20, 12},          // shallow
                       {20, 13}, {19, 14}, {19, 15}, {19, 16}, {19, 17}, {18, 18}, {18, 19}})},  // steep
        {"a fast drag along a row", text("4"), {press(5, 8), drag(45, 8), release(45, 8)},
         visit(Start, rowOf(5, 45, 8))},
        // Out over the left frame, up, and in again across the corner: only
        // the maze cells on the lines get the selection.
        {"a drag leaving and re-entering the maze", text("5"),
         {press(5, 5), drag(1, 5), drag(1, 4), drag(3, 2), drag(3, 3), release(3, 3)},
         visit(Start, {{5, 5}, {4, 5}, {3, 5}, {2, 5}, {2, 3}, {3, 3}})},
        {"a drag out over the bottom and back", text("1"),
         {press(40, 20), drag(40, 21), drag(40, 22), drag(42, 24), drag(44, 25), drag(44, 22), drag(44, 21),
          drag(45, 21), release(45, 21)},
         visit(Start, {{40, 20}, {40, 21}, {44, 21}, {45, 21}})},
        {"a drag out of the right side and back", text("4"),
         {press(78, 10), drag(79, 10), drag(80, 10), drag(80, 14), drag(79, 14), release(79, 14)},
         visit(Start, {{78, 10}, {79, 10}, {79, 14}})},
        // The same cell reported again places nothing more (with the player
        // selected it would otherwise turn empty).
        {"reports for the cell placed last do nothing", text("3"),
         {press(10, 5), drag(10, 5), drag(10, 5), drag(11, 5), drag(11, 5), release(11, 5)},
         visit(Start, {{10, 5}, {11, 5}})},
        {"a stroke ends at the release", text("1"),
         {press(10, 5), release(10, 5), drag(14, 5), press(20, 7), drag(21, 7), release(21, 7), drag(30, 7)},
         visit(Start, {{10, 5}, {20, 7}, {21, 7}})},
    });
}

TEST(EditorMouse, PlayerRuleAsForEnter) {
    expectSameAsKeys({
        {"a second player refused", text("3") + Bytes{Enter}, {press(10, 5), release(10, 5)},
         visit(Start, {{10, 5}})},
        {"a click on the only player with the player selected empties it", text("3") + Bytes{Enter},
         {press(2, 3), release(2, 3)}, Bytes{Enter}},
        {"a drag with the player: the first cell gets it, then empty", text("1") + visit(Start, rowOf(5, 9, 6)) + text("3"),
         dragAlong(rowOf(5, 9, 6)), walk({9, 6}, {5, 6}) + visit({5, 6}, rowOf(5, 9, 6))},
        {"after the refusal a click places empty", text("3") + Bytes{Enter} + text("3"),
         {press(10, 5), release(10, 5), press(12, 5), release(12, 5)}, visit(Start, {{10, 5}, {12, 5}})},
    });
}

// ---- Choosing the kind --------------------------------------------------------

TEST(EditorMouse, RightButtonSelectsTheKindUnderThePointer) {
    const Bytes laid = text("5") + visit(Start, {{6, 4}}) + text("4") + visit({6, 4}, {{8, 4}}) + text("1");
    expectSameAsKeys({
        {"on a goal", laid, {press(6, 4, MouseButton::Right), release(6, 4, MouseButton::Right)}, text("5")},
        {"on an obstacle", laid, {press(8, 4, MouseButton::Right), release(8, 4, MouseButton::Right)}, text("4")},
        {"on an empty cell", laid, {press(30, 15, MouseButton::Right), release(30, 15, MouseButton::Right)},
         text("2")},
        {"on the cursor's cell, which the marker covers", laid,
         {press(8, 4, MouseButton::Right, ShiftKey), release(8, 4, MouseButton::Right)}, text("4")},
        {"a right drag selects once and places nothing", laid,
         {press(6, 4, MouseButton::Right), drag(7, 4, MouseButton::Right), drag(9, 4, MouseButton::Right),
          release(9, 4, MouseButton::Right)},
         text("5")},
    });
}

TEST(EditorMouse, LeftButtonOnALegendEntrySelectsIt) {
    // Each entry runs from its digit to the end of its name.
    struct Spot {
        int column;
        char digit;   // 0: no entry there
    };
    const Spot spots[] = {
        {5, 0},   {20, 0},  {21, '1'}, {25, '1'}, {28, '1'}, {29, 0},  {30, 0},   {31, '2'}, {42, '2'},
        {43, 0},  {44, 0},  {45, '3'}, {51, '3'}, {52, 0},   {54, 0},  {55, '4'}, {66, '4'}, {67, 0},
        {68, 0},  {69, '5'}, {74, '5'}, {75, 0},  {80, 0},
    };
    std::vector<MouseCase> cases;
    std::vector<std::string> names;
    names.reserve(std::size(spots));
    for (const Spot& s : spots) {
        names.push_back("legend column " + std::to_string(s.column));
        cases.push_back({names.back().c_str(), text("3"), {press(s.column, 25), release(s.column, 25)},
                         s.digit ? text(std::string(1, s.digit)) : Bytes{}});
    }
    expectSameAsKeys(cases);
}

// ---- Everything else ------------------------------------------------------------

TEST(EditorMouse, OtherReportsDoNothing) {
    const Bytes laid = text("5") + visit(Start, {{6, 4}}) + text("4");
    expectSameAsKeys({
        {"the wheel over the maze", laid, {press(10, 5, MouseButton::Wheel), press(10, 6, MouseButton::Wheel)}, {}},
        {"the middle button", laid,
         {press(10, 5, MouseButton::Middle), drag(12, 5, MouseButton::Middle), release(12, 5, MouseButton::Middle)},
         {}},
        {"extra buttons", laid, {press(10, 5, MouseButton::Other), release(10, 5)}, {}},
        {"a click on the frame", laid, {press(1, 10), release(1, 10), press(40, 2), release(40, 2)}, {}},
        {"a click on the header and the blank row", laid, {press(20, 1), release(20, 1), press(20, 23), release(20, 23)},
         {}},
        {"a click on the key help and the position display", laid,
         {press(18, 24), release(18, 24), press(76, 24), release(76, 24)}, {}},
        {"a right click on the legend", laid, {press(21, 25, MouseButton::Right), release(21, 25)}, {}},
        {"a drag from the frame into the maze", laid, {press(1, 8), drag(2, 8), drag(6, 8), release(6, 8)}, {}},
        {"a drag from the legend into the maze", laid, {press(60, 25), drag(60, 21), drag(61, 20), release(61, 20)},
         text("4")},
        {"motion with no button", laid, {drag(10, 5, MouseButton::None), drag(11, 5, MouseButton::None)}, {}},
        {"a lone release", laid, {release(10, 5)}, {}},
    });
}

TEST(EditorMouse, ClicksDoNotReachTheCodeView) {
    // The view waits for a key: a click neither closes it nor places, so the
    // "3" after it closes the view and selects nothing.
    expectSameAsKeys({
        {"a click in the code view", text("o"), {press(10, 5), release(10, 5), press(21, 25), release(21, 25)}, {},
         text("3")},
    });
}

// ---- Reporting on and off -------------------------------------------------------

TEST(EditorMouse, ReportingOnInTheEditorOffBeforeTheSaveDialogue) {
    ScratchDir dir;
    ProgramRun run;
    bool onAtTheName = true;
    bool onInTheMenu = true;
    int requests = 0;
    run.backend.onKey = [&](const console::Screen& s) {
        ++requests;
        if (requests == 2) onInTheMenu = run.backend.mouseReporting;   // the menu waits for its choice
        if (rowText(s, 2).find(">>") != std::string::npos) onAtTheName = run.backend.mouseReporting;
    };
    runScript(run, newMaze() + text("1") + Bytes{Escape} + line("mysz") + line("0"));
    ASSERT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_FALSE(onInTheMenu);
    EXPECT_FALSE(onAtTheName) << "the save dialogue asked for the name with the mouse on";
    EXPECT_EQ(run.backend.mouseSwitches, (std::vector<bool>{true, false}));
}

// Reports that arrive outside the editor are no keys: the menu does not
// beep for them and the dialogue's name does not take them.
TEST(EditorMouse, ReportsOutsideTheEditorAreSwallowed) {
    ScratchDir dir;
    ProgramRun run;
    const std::string click = encode(press(10, 5), Encoding::Sgr) + encode(release(10, 5), Encoding::Old);
    run.backend.addBytes(click + " " + click + "1" + click);
    run.backend.addBytes("\x1b" + click + "mysz" + click + "\r0\r");
    runScript(run, {});
    ASSERT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(run.backend.bells, 0);
    const Bytes saved = readFile(dir.path() / "mysz.mnd");
    ASSERT_EQ(saved.size(), formats::LevelFileSize);
    // The click in the editor placed a wall at (10, 5), nothing else.
    formats::Grid expected = filledGrid(formats::Empty);
    expected.at(10, 5) = formats::Wall;
    EXPECT_EQ(saved, formats::encodeLevel(expected, 0));
}

// ---- What reaches the terminal ----------------------------------------------------

// A drag across a row sends no more bytes than the arrows and Enters that
// place the same cells.
TEST(EditorMouse, DragSendsNoMoreBytesThanTheKeys) {
    const Point from{10, 5};
    const std::vector<Point> cells = rowOf(from.column, 70, from.row);
    // Bytes the renderer sends for the whole run; `placed` obstacles are
    // then in the maze.
    auto bytesSent = [&](const Bytes& keys, const std::vector<Report>& reports, std::size_t placed) {
        ProgramRun run;
        terminal::Renderer renderer;
        std::size_t total = renderer.begin().size();
        run.backend.onPresent = [&](const console::Screen& s) { total += renderer.frame(s).size(); };
        // Both start with the cursor on the first cell.
        run.backend.add(newMaze() + text("4") + walk(Start, from));
        for (const std::string& r : reads(reports, Encoding::Sgr, Cut::Whole)) run.backend.addBytes(r);
        runScript(run, keys);
        EXPECT_TRUE(run.exhausted);
        EXPECT_EQ(std::count(maze::MazeGrid.cells.begin(), maze::MazeGrid.cells.end(), formats::Obstacle),
                  static_cast<long>(placed));
        return total;
    };
    const std::size_t byKeys = bytesSent(visit(from, cells), {}, cells.size());
    const std::size_t byMouse = bytesSent({}, dragAlong(cells), cells.size());
    EXPECT_LE(byMouse, byKeys);
    // Not trivially: every cell placed changes the screen.
    const std::size_t upToTheRow = bytesSent({}, {}, 0);
    EXPECT_GE(byMouse, upToTheRow + cells.size());
    std::cout << "[ bytes    ] a drag over " << cells.size() << " cells: " << byMouse - upToTheRow
              << " bytes; the keys: " << byKeys - upToTheRow << "\n";
}

}  // namespace
