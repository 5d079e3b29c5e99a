// The benchmark's byte floor: exact where a frame is small enough to search,
// and never above what a real presenter (the program's renderer) sends, nor
// below the glyph bytes of the cells that changed.
#include <gtest/gtest.h>

#include <random>

#include "../bench/byte_floor.h"
#include "../bench/capture.h"
#include "../bench/floor_recorder.h"
#include "../bench/scripts.h"
#include "terminal/render.h"

namespace {

using bench::floor::Frame;
using bench::floor::floorOf;
using console::Cell;
using console::Screen;

Screen hiddenCursor() {
    Screen s{};
    s.cursorVisible = false;
    return s;
}

long long sum(const std::vector<long long>& v) {
    long long t = 0;
    for (long long x : v) t += x;
    return t;
}

// Small frames have one cheapest drawing that can be counted by hand.
TEST(ByteFloor, HandCountedFrames) {
    // Take-over 19, hide 6, colour 5, the glyph: 31.
    Screen one = hiddenCursor();
    one.at(1, 1) = Cell{'A', 7};
    EXPECT_EQ(floorOf({{one, 0}}), (std::vector<long long>{31}));

    // Then the same cell again costs nothing, a bell one byte.
    EXPECT_EQ(floorOf({{one, 0}, {one, 1}}), (std::vector<long long>{31, 1}));

    // A second glyph right of the first, same colour: the cursor is already
    // there (1 byte); a third one further on the row: CUF is cheaper than
    // re-sending 3 blanks only past 3 cells, so 3 blanks + glyph = 4.
    Screen two = one;
    two.at(2, 1) = Cell{'B', 7};
    Screen three = two;
    three.at(6, 1) = Cell{'C', 7};
    EXPECT_EQ(floorOf({{one, 0}, {two, 0}, {three, 0}}), (std::vector<long long>{31, 1, 4}));

    // A full block is three bytes of UTF-8; a colour change five.
    Screen block = one;
    block.at(2, 1) = Cell{219, 9};
    EXPECT_EQ(floorOf({{one, 0}, {block, 0}}), (std::vector<long long>{31, 8}));

    // Without UTF-8 every glyph is one byte, the full block a blank in
    // reverse video: from the unknown attribute reverse video alone (ESC[7m)
    // is the least that might do, 4; then the same colour without it
    // (ESC[27m) 5, a glyph 1; and in another colour with it (ESC[7;34m) 7.
    const bench::floor::Look noUtf8(false);
    Screen reversed = hiddenCursor();
    reversed.at(1, 1) = Cell{219, 7};
    Screen plain = reversed;
    plain.at(2, 1) = Cell{'B', 7};
    Screen blue = plain;
    blue.at(3, 1) = Cell{219, 1};
    EXPECT_EQ(floorOf({{reversed, 0}, {plain, 0}, {blue, 0}}, noUtf8), (std::vector<long long>{30, 6, 8}));
}

// The order matters: after drawing far right, coming back costs a move, so
// the floor draws the near cell first when that saves bytes overall.
TEST(ByteFloor, SearchesTheOrderOfSegments) {
    Screen a = hiddenCursor();
    a.at(1, 1) = Cell{'A', 7};
    Screen b = a;
    b.at(2, 1) = Cell{'B', 7};     // right of the cursor: 1 byte
    b.at(70, 20) = Cell{'C', 7};   // far away: ESC[20;70H + 1 = 9
    // Near first: 1 + 9 = 10; far first would be 9 + ESC[;2H(5) + 1 = 15.
    EXPECT_EQ(floorOf({{a, 0}, {b, 0}})[1], 10);
}

// Random screens and random small edits, with now and then larger ones: the
// renderer's bytes over the run are never below the floor, and every frame
// costs at least the glyph bytes of its changed ink cells, on a terminal in
// UTF-8 and on one without it.
TEST(ByteFloor, NeverAboveTheRendererNorBelowTheGlyphs) {
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "no UTF-8");
        const bench::floor::Look look(utf8);
        std::mt19937 rng(1234);
        const std::uint8_t glyphs[] = {' ', 'K', 'o', '.', 219, '1', '2'};
        const std::uint8_t colours[] = {7, 9, 12, 14};
        for (int run = 0; run < 8; ++run) {
            std::vector<Frame> frames;
            Screen s = hiddenCursor();
            for (int f = 0; f < 25; ++f) {
                // Mostly a few cells; now and then some dozens (the second
                // bound) or hundreds (the assignment alone).
                const int edits = f % 9 == 8 ? 300 : f % 9 == 4 ? 40 : 1 + static_cast<int>(rng() % 5);
                for (int e = 0; e < edits; ++e) {
                    int c = 1 + static_cast<int>(rng() % console::Columns);
                    int r = 1 + static_cast<int>(rng() % console::Rows);
                    s.at(c, r) = Cell{glyphs[rng() % std::size(glyphs)], colours[rng() % std::size(colours)]};
                }
                s.cursorVisible = rng() % 4 == 0;
                s.column = 1 + static_cast<int>(rng() % console::Columns);
                s.row = 1 + static_cast<int>(rng() % console::Rows);
                frames.push_back({s, 0});
            }
            terminal::Renderer renderer(false, utf8);
            long long ours = static_cast<long long>(renderer.begin().size());
            for (const Frame& f : frames) ours += static_cast<long long>(renderer.frame(f.screen).size());
            std::vector<long long> floor = floorOf(frames, look);
            EXPECT_LE(sum(floor), ours) << "run " << run;

            std::array<Cell, console::Columns * console::Rows> shown;
            shown.fill(Cell{' ', 7});
            for (std::size_t f = 0; f < frames.size(); ++f) {
                long long glyphBytes = 0;
                for (int i = 0; i < console::Columns * console::Rows; ++i) {
                    const Cell& w = frames[f].screen.cells[i];
                    if (!look.looksSame(shown[i], w) && !look.blank(w.ch)) glyphBytes += look.glyphBytes(w.ch);
                    shown[i] = w;
                }
                EXPECT_GE(floor[f], glyphBytes) << "run " << run << " frame " << f;
            }
        }
    }
}

// The program's own screens, where the bound for large frames works
// hardest (the editor drawn over the menu: erases that clear several
// segments at once; the code view and its closing): the renderer's bytes
// are never below the floor, on every terminal the renderer knows.
TEST(ByteFloor, NeverAboveTheRendererOnTheProgramsScreens) {
    for (auto [rows, utf8] : bench::TerminalKinds) {
        SCOPED_TRACE(bench::terminalName(rows, utf8));
        for (const bench::Script& script : {bench::firstScreen(true), bench::firstScreen(false), bench::codeViews(3),
                                            bench::arrowWalk(60), bench::placements(formats::Wall, 30)}) {
            SCOPED_TRACE(script.name);
            bench::OursPresenter ours(rows, utf8);
            bench::FloorRecorder floor(rows, utf8);
            bench::RunResult run = bench::play(script, {&ours, &floor});
            long long oursTotal = 0;
            for (const bench::KeyUpdate& k : run.keys) oursTotal += static_cast<long long>(k.bytes[0]);
            EXPECT_LE(sum(floor.lastKeys(run.keys.size())), oursTotal);
        }
    }
}

}  // namespace
