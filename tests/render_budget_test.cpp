// Byte budgets of the terminal renderer on the editor's everyday keys: the
// editor redraws the whole maze after every key, and the renderer must turn
// that into a small update.  The whole program plays each script in-process
// and the real Renderer presents every frame; bytes are deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "../bench/capture.h"
#include "../bench/floor_recorder.h"
#include "../bench/scripts.h"

namespace {

using namespace bench;

// No single key of the everyday scripts sends more than this (the largest
// is 28: a placement whose old marker cell is redrawn on a terminal without
// UTF-8).
constexpr std::uint64_t SingleKeyBudget = 30;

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

// Mean bytes per key of each everyday script, on every terminal the
// renderer knows (80x25 and 80x24, UTF-8 or not): each limit is the
// measured figure of the worst of the four, rounded up to the next half
// byte.  (Drawing the spans of a frame in the cheapest order: an arrow key
// is the old cell, the marker and the position digit, 12 bytes.)
struct Budget {
    Script script;
    double mean;
    std::uint64_t key;
};
std::vector<Budget> everydayBudgets() {
    return {
        {arrowWalk(500), 12.5, SingleKeyBudget},
        {unchangedKeys(500), 0, 0},   // a key that changes nothing sends nothing
        {placements(formats::Wall, 200), 10.5, SingleKeyBudget},
        {placements(formats::Empty, 200), 6.5, SingleKeyBudget},
        {placements(formats::Player, 200), 6.5, SingleKeyBudget},
        {placements(formats::Obstacle, 200), 9.0, SingleKeyBudget},
        {placements(formats::Goal, 200), 9.0, SingleKeyBudget},
    };
}

TEST(RenderBudget, EverydayKeysOnEveryTerminal) {
    for (auto [rows, utf8] : {std::pair{25, true}, std::pair{24, true}, std::pair{25, false}, std::pair{24, false}}) {
        SCOPED_TRACE(std::to_string(rows) + (utf8 ? " rows, UTF-8" : " rows, ASCII"));
        for (const Budget& b : everydayBudgets()) expectWithinBudget(b.script, b.mean, b.key, rows, utf8);
    }
}

// Against the byte floor the benchmark computes (bench/byte_floor.h): every
// key script within 1.1 times the floor, whole-screen repaints (the editor's
// first screen, the code view) within 1.05.
TEST(RenderBudget, NearTheByteFloor) {
    struct Case {
        Script script;
        double limit;
    };
    std::vector<Case> cases = {
        {firstScreen(true), 1.05}, {firstScreen(false), 1.05}, {codeViews(4), 1.05}, {arrowWalk(200), 1.1},
    };
    for (int kind = formats::Wall; kind <= formats::Goal; ++kind) cases.push_back({placements(kind, 60), 1.1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.name);
        OursPresenter ours;
        FloorRecorder floor;
        RunResult run = play(c.script, {&ours, &floor});
        double oursTotal = 0, floorTotal = 0;
        for (const KeyUpdate& k : run.keys) oursTotal += static_cast<double>(k.bytes[0]);
        for (long long f : floor.lastKeys(run.keys.size())) floorTotal += static_cast<double>(f);
        ASSERT_GT(floorTotal, 0);
        EXPECT_LE(oursTotal, c.limit * floorTotal) << "ours " << oursTotal << " bytes, floor " << floorTotal;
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
    play(placements(formats::Goal, 20), {&again});
    EXPECT_EQ(std::count(maze::MazeGrid.cells.begin(), maze::MazeGrid.cells.end(), formats::Goal), 20);
}

}  // namespace
