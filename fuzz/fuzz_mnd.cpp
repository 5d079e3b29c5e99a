// mnd's readers of untrusted files on arbitrary bytes: check (as a level or
// a picture, by content) and the text form.  The input is the file.
//  - check: --strict moves every warning to the errors and changes nothing
//    else; the fewest obstacles to a goal agree with a reference search
//    (relaxation until nothing changes); a warning only with one player
//    and a goal.
//  - from-text: text that parses gives, printed and parsed again, the same
//    cells and count.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "mnd/check.h"
#include "mnd/maze_file.h"
#include "mnd/text_form.h"

namespace {

// The fewest obstacles eaten from the player to any goal, by relaxing every
// cell from its four neighbours until nothing changes.
std::optional<int> referenceFewest(const maze::Grid& g) {
    constexpr int Far = std::numeric_limits<int>::max() / 2;
    std::array<int, maze::CellCount> cost;
    cost.fill(Far);
    for (std::size_t i = 0; i < g.cells.size(); ++i)
        if (g.cells[i] == maze::Player) cost[i] = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = maze::FirstColumn; c <= maze::LastColumn; ++c)
            for (int r = maze::FirstRow; r <= maze::LastRow; ++r) {
                const std::uint8_t kind = g.at(c, r);
                if (kind == maze::Wall || kind == maze::Player) continue;
                const int step = kind == maze::Obstacle ? 1 : 0;
                const int i = (c - maze::FirstColumn) * maze::Height + (r - maze::FirstRow);
                const int around[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
                for (auto [nc, nr] : around) {
                    if (nc < maze::FirstColumn || nc > maze::LastColumn || nr < maze::FirstRow || nr > maze::LastRow)
                        continue;
                    const int from = cost[(nc - maze::FirstColumn) * maze::Height + (nr - maze::FirstRow)];
                    if (from + step < cost[i]) cost[i] = from + step, changed = true;
                }
            }
    }
    int best = Far;
    for (std::size_t i = 0; i < g.cells.size(); ++i)
        if (g.cells[i] == maze::Goal && cost[i] < best) best = cost[i];
    return best < Far ? std::optional<int>(best) : std::nullopt;
}

void fuzzCheck(const std::uint8_t* data, std::size_t size) {
    mnd::InputFile file;
    file.name = "f";
    file.bytes.assign(data, data + size);
    const mnd::CheckResult plain = mnd::checkFile(file, false);
    const mnd::CheckResult strict = mnd::checkFile(file, true);

    FUZZ_CHECK(strict.warnings.empty(), "--strict left a warning");
    std::vector<std::string> moved = plain.errors;
    moved.insert(moved.end(), plain.warnings.begin(), plain.warnings.end());
    FUZZ_CHECK(strict.errors == moved, "--strict did more than move the warnings");
    FUZZ_CHECK(strict.ok() == plain.ok(), "--strict changed whether the file is ok");
    FUZZ_CHECK(plain.players + plain.goals + plain.obstacles <= maze::CellCount, "more kinds counted than cells");
    FUZZ_CHECK(plain.warnings.empty() || (plain.players == 1 && plain.goals > 0),
               "a reachability warning without one player and a goal");

    if (plain.players == 1 && plain.goals > 0) {
        const maze::Grid grid = mnd::gridOf(file, mnd::fileTypeOf(file));
        FUZZ_CHECK(plain.minObstaclesToGoal == referenceFewest(grid), "fewest obstacles differ from the reference");
    } else {
        FUZZ_CHECK(!plain.minObstaclesToGoal, "fewest obstacles without one player and a goal");
    }
}

void fuzzText(const std::uint8_t* data, std::size_t size) {
    mnd::TextLevel level;
    std::string error;
    if (!mnd::parseText(std::string_view(reinterpret_cast<const char*>(data), size), level, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0, "a reject that names no line");
        return;
    }
    const std::string again = mnd::toText(level.grid, level.count);
    mnd::TextLevel back;
    FUZZ_CHECK(mnd::parseText(again, back, error), "printed text does not parse");
    FUZZ_CHECK(back.grid.cells == level.grid.cells && back.count == level.count, "text round trip changed the level");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzCheck(data, size);
    fuzzText(data, size);
    return 0;
}
