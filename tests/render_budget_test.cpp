// Byte budgets of the terminal renderer on the editor's everyday keys: the
// editor redraws the whole maze after every key, and the renderer must turn
// that into a small update.  The whole program plays each script in-process
// and the real Renderer presents every frame; bytes are deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "../bench/capture.h"
#include "../bench/scripts.h"

namespace {

using namespace bench;

constexpr std::uint64_t SingleKeyBudget = 96;

// Number of keys after the preamble, an extended key's two codes counting once.
std::size_t measuredKeys(const Script& s) {
    std::size_t keys = 0;
    for (std::size_t i = 0; i < s.codes.size(); i += s.codes[i] == 0 ? 2 : 1) ++keys;
    return keys - static_cast<std::size_t>(s.measuredFrom);
}

// Plays `script` and checks the mean and every single key update against
// the budgets.  Every key must also send at least one byte per cell that
// changed on screen, so a renderer that drops updates cannot pass.
void expectWithinBudget(const Script& script, double meanBudget, std::uint64_t keyBudget, int rows = 25,
                        bool utf8 = true) {
    SCOPED_TRACE(script.name);
    OursPresenter ours(rows, utf8);
    RunResult run = play(script, {&ours});
    ASSERT_TRUE(run.exhausted) << "the program left the editor before the script ended";
    ASSERT_EQ(run.keys.size(), measuredKeys(script));

    std::uint64_t total = 0;
    for (std::size_t i = 0; i < run.keys.size(); ++i) {
        const KeyUpdate& k = run.keys[i];
        total += k.bytes[0];
        EXPECT_LE(k.bytes[0], keyBudget) << "key " << i + 1 << " of the measured part";
        EXPECT_GE(k.bytes[0], static_cast<std::uint64_t>(k.changedCells))
            << "key " << i + 1 << " changed " << k.changedCells << " cells but sent " << k.bytes[0] << " bytes";
    }
    double mean = static_cast<double>(total) / static_cast<double>(run.keys.size());
    EXPECT_LE(mean, meanBudget) << "mean bytes per key";
}

TEST(RenderBudget, ArrowWalkOverTheMaze) {
    Script walk = arrowWalk(500);
    expectWithinBudget(walk, 40, SingleKeyBudget);
}

TEST(RenderBudget, KeysThatChangeNothingSendAlmostNothing) {
    expectWithinBudget(unchangedKeys(500), 8, 8);
}

// Every kind: its digit, then moves and Enters on fresh cells.
TEST(RenderBudget, PlacementsOfEveryKind) {
    for (int kind = maze::Wall; kind <= maze::Goal; ++kind) expectWithinBudget(placements(kind, 200), 40, SingleKeyBudget);
}

// The same budgets on an 80 x 24 terminal (one row left out) and on one
// that is not in UTF-8 (walls in reverse video).
TEST(RenderBudget, SmallAndPlainTerminals) {
    for (auto [rows, utf8] : {std::pair{24, true}, std::pair{25, false}, std::pair{24, false}}) {
        SCOPED_TRACE(std::to_string(rows) + (utf8 ? " rows, UTF-8" : " rows, ASCII"));
        expectWithinBudget(arrowWalk(500), 40, SingleKeyBudget, rows, utf8);
        expectWithinBudget(unchangedKeys(500), 8, 8, rows, utf8);
        for (int kind = maze::Wall; kind <= maze::Goal; ++kind)
            expectWithinBudget(placements(kind, 200), 40, SingleKeyBudget, rows, utf8);
    }
}

// The scripts really change what they claim: the walk moves the marker on
// every key, the placements leave their kind behind in the maze.
TEST(RenderBudget, ScriptsDoWhatTheBudgetsAssume) {
    OursPresenter ours;
    RunResult walk = play(arrowWalk(100), {&ours});
    ASSERT_EQ(walk.keys.size(), 100u);
    EXPECT_TRUE(std::all_of(walk.keys.begin(), walk.keys.end(), [](const KeyUpdate& k) { return k.changedCells >= 2; }));

    OursPresenter again;
    play(placements(maze::Goal, 20), {&again});
    EXPECT_EQ(std::count(maze::MazeGrid.cells.begin(), maze::MazeGrid.cells.end(), maze::Goal), 20);
}

}  // namespace
