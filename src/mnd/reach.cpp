#include "mnd/reach.h"

#include <array>
#include <deque>
#include <limits>

namespace mnd {

// A breadth-first search in which a step costs 1 when it lands on an
// obstacle and 0 otherwise (0-1 BFS): free steps go to the front of the
// queue, costly ones to the back, so cells leave it in order of cost and
// the first goal to leave it is reached with the fewest obstacles eaten.
std::optional<int> fewestObstaclesToGoal(const maze::Grid& grid, int column, int row) {
    constexpr int Unseen = std::numeric_limits<int>::max();
    struct Cell {
        int column, row;
    };
    constexpr Cell Steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    auto index = [](int c, int r) { return (c - maze::FirstColumn) * maze::Height + (r - maze::FirstRow); };

    std::array<int, maze::CellCount> cost;
    cost.fill(Unseen);
    std::deque<Cell> queue{{column, row}};
    cost[index(column, row)] = 0;
    while (!queue.empty()) {
        const Cell here = queue.front();
        queue.pop_front();
        const int hereCost = cost[index(here.column, here.row)];
        if (grid.at(here.column, here.row) == maze::Goal) return hereCost;
        for (const Cell& s : Steps) {
            const Cell next{here.column + s.column, here.row + s.row};
            if (next.column < maze::FirstColumn || next.column > maze::LastColumn || next.row < maze::FirstRow ||
                next.row > maze::LastRow)
                continue;
            const std::uint8_t kind = grid.at(next.column, next.row);
            if (kind == maze::Wall) continue;
            const int step = kind == maze::Obstacle ? 1 : 0;
            int& known = cost[index(next.column, next.row)];
            if (hereCost + step >= known) continue;
            known = hereCost + step;
            if (step == 0) queue.push_front(next);
            else queue.push_back(next);
        }
    }
    return std::nullopt;
}

}  // namespace mnd
