// The maze of the example picture that ships as PROBKI/wzor2.bmp: a maze
// carved by a recursive backtracker with a fixed seed, the player top left,
// the goal bottom right and a few obstacles on the way between them.
// Header-only, so the generator tool and the tests build the same maze.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "formats/cells.h"

namespace example {

constexpr std::uint32_t Seed = 1998;
constexpr int ObstaclesOnPath = 3;
// Obstacles the example level lets the player eat.  The backtracker carves
// a maze with exactly one way between any two rooms, so every obstacle on
// the way must be eaten: the count allows all of them.
constexpr std::uint8_t ExampleObstacleCount = ObstaclesOnPath;

// Maze coordinates x = 0..77, y = 0..18 are cell (2 + x, 3 + y).  Rooms
// stand on odd x and odd y; everything else starts as wall.
constexpr int RoomsX = (formats::Width - 1) / 2;   // 38: x = 1..75
constexpr int RoomsY = (formats::Height - 1) / 2;  // 9:  y = 1..17

inline std::uint8_t& cell(formats::Grid& g, int x, int y) { return g.at(formats::FirstColumn + x, formats::FirstRow + y); }

inline formats::Grid exampleMaze() {
    formats::Grid g{};
    g.cells.fill(formats::Wall);

    // Recursive backtracker with an explicit stack over the rooms.  std::mt19937
    // gives the same numbers everywhere; the modulo keeps the choice portable.
    std::mt19937 rng(Seed);
    std::vector<bool> seen(RoomsX * RoomsY, false);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = true;
    cell(g, 1, 1) = formats::Empty;
    constexpr int Steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        auto [rx, ry] = stack.back();
        std::vector<int> open;
        for (int d = 0; d < 4; ++d) {
            int nx = rx + Steps[d][0], ny = ry + Steps[d][1];
            if (nx >= 0 && nx < RoomsX && ny >= 0 && ny < RoomsY && !seen[ny * RoomsX + nx]) open.push_back(d);
        }
        if (open.empty()) {
            stack.pop_back();
            continue;
        }
        int d = open[rng() % open.size()];
        int nx = rx + Steps[d][0], ny = ry + Steps[d][1];
        seen[ny * RoomsX + nx] = true;
        cell(g, 2 * rx + 1 + Steps[d][0], 2 * ry + 1 + Steps[d][1]) = formats::Empty;  // the wall between
        cell(g, 2 * nx + 1, 2 * ny + 1) = formats::Empty;
        stack.push_back({nx, ny});
    }

    // The way from the player to the goal, by breadth-first search.
    const int startX = 1, startY = 1, goalX = 2 * RoomsX - 1, goalY = 2 * RoomsY - 1;
    std::vector<int> from(formats::CellCount, -1);
    auto id = [](int x, int y) { return y * formats::Width + x; };
    std::deque<int> queue{id(startX, startY)};
    from[id(startX, startY)] = id(startX, startY);
    while (!queue.empty()) {
        int here = queue.front();
        queue.pop_front();
        int x = here % formats::Width, y = here / formats::Width;
        for (auto& s : Steps) {
            int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || nx >= formats::Width || ny < 0 || ny >= formats::Height) continue;
            if (cell(g, nx, ny) != formats::Empty || from[id(nx, ny)] >= 0) continue;
            from[id(nx, ny)] = here;
            queue.push_back(id(nx, ny));
        }
    }
    std::vector<int> path;
    for (int at = id(goalX, goalY); at != id(startX, startY); at = from[at]) path.push_back(at);

    // Obstacles evenly along the way, then the player and the goal.
    for (int k = 1; k <= ObstaclesOnPath; ++k) {
        int at = path[path.size() * k / (ObstaclesOnPath + 1)];
        cell(g, at % formats::Width, at / formats::Width) = formats::Obstacle;
    }
    cell(g, startX, startY) = formats::Player;
    cell(g, goalX, goalY) = formats::Goal;
    return g;
}

}  // namespace example
