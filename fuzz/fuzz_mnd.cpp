// mnd's readers of untrusted files on arbitrary bytes: check (as a level or
// a picture, by content) and the text form.  The input is the file.
//  - check: --strict moves every warning to the errors (a file with
//    warnings alone is ok only without it) and changes nothing else; the
//    fewest obstacles to a goal agree with a reference search
//    (Dijkstra's, with a priority queue); a reachability warning only with
//    one player and a goal.
//  - from-text: text that parses gives, printed and parsed again, the same
//    cells and count.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <functional>
#include <optional>
#include <queue>
#include <utility>
#include <vector>
#include <string_view>

#include "fuzz_check.h"
#include "mnd/check.h"
#include "mnd/maze_file.h"
#include "mnd/text_form.h"

namespace {

// The fewest obstacles eaten from the player to any goal, by Dijkstra's
// search with a priority queue over (cost, cell).
std::optional<int> referenceFewest(const formats::Grid& g) {
    constexpr int Far = std::numeric_limits<int>::max();
    auto index = [](int c, int r) { return (c - formats::FirstColumn) * formats::Height + (r - formats::FirstRow); };
    std::array<int, formats::CellCount> cost;
    cost.fill(Far);
    using Entry = std::pair<int, int>;  // cost, cell index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (int i = 0; i < formats::CellCount; ++i)
        if (g.cells[static_cast<std::size_t>(i)] == formats::Player) cost[i] = 0, queue.push({0, i});
    while (!queue.empty()) {
        const auto [here, i] = queue.top();
        queue.pop();
        if (here > cost[i]) continue;
        if (g.cells[static_cast<std::size_t>(i)] == formats::Goal) return here;
        const int c = formats::FirstColumn + i / formats::Height, r = formats::FirstRow + i % formats::Height;
        const int around[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (auto [nc, nr] : around) {
            if (nc < formats::FirstColumn || nc > formats::LastColumn || nr < formats::FirstRow || nr > formats::LastRow) continue;
            const std::uint8_t kind = g.at(nc, nr);
            if (kind == formats::Wall) continue;
            const int next = here + (kind == formats::Obstacle ? 1 : 0);
            if (next < cost[index(nc, nr)]) cost[index(nc, nr)] = next, queue.push({next, index(nc, nr)});
        }
    }
    return std::nullopt;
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
    // Warnings alone leave a file ok; with --strict they are errors.
    FUZZ_CHECK(plain.ok() == plain.errors.empty(), "a file with errors is ok, or one without is not");
    FUZZ_CHECK(strict.ok() == (plain.errors.empty() && plain.warnings.empty()), "--strict: ok despite a warning");
    FUZZ_CHECK(plain.players + plain.goals + plain.obstacles <= formats::CellCount, "more kinds counted than cells");
    // The other warning is about a picture's colour table.
    const bool reachability = std::any_of(plain.warnings.begin(), plain.warnings.end(),
                                          [](const std::string& w) { return w.rfind("index 0x", 0) != 0; });
    FUZZ_CHECK(!reachability || (plain.players == 1 && plain.goals > 0),
               "a reachability warning without one player and a goal");

    if (plain.players == 1 && plain.goals > 0) {
        const auto grid = mnd::checkedMaze(file);
        FUZZ_CHECK(grid.has_value(), "a maze counted where there is none");
        FUZZ_CHECK(plain.minObstaclesToGoal == referenceFewest(*grid), "fewest obstacles differ from the reference");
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
