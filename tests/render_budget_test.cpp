// Byte budgets of the terminal renderer on the editor's everyday keys: the
// editor redraws the whole maze after every key, and the renderer must turn
// that into a small update, near the fewest bytes any presenter could send
// (the benchmark's byte floor).  The whole program plays each script
// in-process and the real Renderer presents every frame; bytes are
// deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../bench/capture.h"
#include "../bench/floor_recorder.h"
#include "../bench/scripts.h"

namespace {

using namespace bench;

// Number of keys after the preamble, an extended key's two codes counting once.
std::size_t measuredKeys(const Script& s) {
    std::size_t keys = 0;
    for (std::size_t i = 0; i < s.codes.size(); i += s.codes[i] == 0 ? 2 : 1) ++keys;
    return keys - static_cast<std::size_t>(s.measuredFrom);
}

// The floor's share of a key is what the cheapest presenter spends on it on
// the cheapest path through the whole script, which may start the key with
// the cursor and the attribute elsewhere than ours left them.  Getting
// there takes at most a cursor position (ESC [ 25 ; 80 H, 8 bytes) and an
// attribute (ESC [ 27 ; 3x m, 8 bytes), so from where ours starts a key the
// cheapest presenter needs no more than its share and these.
constexpr long long KeyStartBytes = 8 + 8;

// Within `limit` times the byte floor (bench/byte_floor.h) of the same keys
// on the same terminal: over the script, and a key at a time with its
// start (a key whose floor is nothing sends nothing).  With `everyCell`
// every key also sends at least one byte per cell that changed on screen,
// so a renderer that drops updates cannot pass (a repaint may clear many
// cells with one erase instead).
void expectNearTheFloor(const Script& script, double limit, TerminalKind terminal, bool everyCell) {
    SCOPED_TRACE(script.name);
    OursPresenter ours(terminal.rows, terminal.utf8);
    FloorRecorder floor(terminal.rows, terminal.utf8);
    const RunResult run = play(script, {&ours, &floor});
    ASSERT_TRUE(run.exhausted) << "the program left the editor before the script ended";
    ASSERT_EQ(run.keys.size(), measuredKeys(script));
    const std::vector<long long> floorKeys = floor.lastKeys(run.keys.size());
    ASSERT_EQ(floorKeys.size(), run.keys.size());

    double oursTotal = 0, floorTotal = 0;
    for (std::size_t i = 0; i < run.keys.size(); ++i) {
        const KeyUpdate& k = run.keys[i];
        oursTotal += static_cast<double>(k.bytes[0]);
        floorTotal += static_cast<double>(floorKeys[i]);
        const double keyLimit = floorKeys[i] == 0 ? 0 : limit * static_cast<double>(floorKeys[i] + KeyStartBytes);
        EXPECT_LE(static_cast<double>(k.bytes[0]), keyLimit)
            << "key " << i + 1 << " of the measured part; its floor " << floorKeys[i];
        if (everyCell) {
            EXPECT_GE(k.bytes[0], static_cast<std::uint64_t>(k.changedCells))
                << "key " << i + 1 << " changed " << k.changedCells << " cells but sent " << k.bytes[0] << " bytes";
        }
    }
    EXPECT_LE(oursTotal, limit * floorTotal) << "ours " << oursTotal << " bytes, floor " << floorTotal;
}

// The editor's everyday keys on every terminal the renderer knows (80x25
// and 80x24, UTF-8 or not): within 1.1 times the floor.  (Drawing the spans
// of a frame in the cheapest order: an arrow key is the old cell, the
// marker and the position digit, 12 bytes.)
TEST(RenderBudget, EverydayKeysOnEveryTerminal) {
    const std::vector<Script> everyday = {
        arrowWalk(500),
        unchangedKeys(500),   // a key that changes nothing sends nothing
        placements(formats::Wall, 200),     placements(formats::Empty, 200), placements(formats::Player, 200),
        placements(formats::Obstacle, 200), placements(formats::Goal, 200),
    };
    for (const TerminalKind terminal : TerminalKinds) {
        SCOPED_TRACE(terminalName(terminal.rows, terminal.utf8));
        for (const Script& script : everyday) expectNearTheFloor(script, 1.1, terminal, true);
    }
}

// Whole-screen repaints (the editor's first screen, over the menu and on a
// blank terminal, and the code view) within 1.05 times the floor on the
// terminal of 80x25 in UTF-8.
TEST(RenderBudget, RepaintsNearTheFloor) {
    for (const Script& script : {firstScreen(true), firstScreen(false), codeViews(4)})
        expectNearTheFloor(script, 1.05, TerminalKinds[0], false);
}

// The scripts really change what they claim: the walk moves the marker on
// every key, the placements leave their kind behind in the maze.
TEST(RenderBudget, ScriptsDoWhatTheBudgetsAssume) {
    OursPresenter ours;
    RunResult walk = play(arrowWalk(100), {&ours});
    ASSERT_EQ(walk.keys.size(), 100u);
    EXPECT_TRUE(std::all_of(walk.keys.begin(), walk.keys.end(), [](const KeyUpdate& k) { return k.changedCells >= 2; }));

    OursPresenter again;
    play(placements(formats::Goal, 20), {&again});
    EXPECT_EQ(std::count(maze::MazeGrid.cells.begin(), maze::MazeGrid.cells.end(), formats::Goal), 20);
}

}  // namespace
