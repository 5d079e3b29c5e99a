#include "mnd/reach.h"

#include <array>
#include <cstdint>
#include <utility>

namespace mnd {

namespace {
// The maze inside a frame of walls, row by row, so a step needs no bounds
// test: cell (c, r) is at r * Stride + c with c in 2..79, r in 3..21.
constexpr int Stride = formats::LastColumn + 2;                 // 81
constexpr int Cells = (formats::LastRow + 2) * Stride;          // 23 rows
constexpr int Steps[] = {1, -1, Stride, -Stride};
}  // namespace

// A 0-1 breadth-first search, layer by layer: layer d holds the cells that
// the fewest eaten obstacles reach with d.  A step onto a free cell stays in
// the layer (flood fill through it); a step onto an obstacle leads into the
// next layer.  Every cell is taken once, when it is first reached, which is
// in its cheapest layer; the first goal taken ends the search.
std::optional<int> fewestObstaclesToGoal(const formats::Grid& grid, int column, int row) {
    std::array<std::uint8_t, Cells> kind;
    kind.fill(formats::Wall);
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r) kind[r * Stride + c] = grid.at(c, r);

    std::array<bool, Cells> reached{};
    // The cells to go on from in this layer and in the next, a stack each.
    std::array<std::int16_t, formats::CellCount> first, second;
    std::int16_t* layer = first.data();
    std::int16_t* next = second.data();
    int layerSize = 0, nextSize = 0;
    const int start = row * Stride + column;
    layer[layerSize++] = static_cast<std::int16_t>(start);
    reached[start] = true;
    for (int eaten = 0; layerSize > 0; ++eaten) {
        while (layerSize > 0) {
            const int here = layer[--layerSize];
            if (kind[here] == formats::Goal) return eaten;
            for (int step : Steps) {
                const int to = here + step;
                if (reached[to] || kind[to] == formats::Wall) continue;
                reached[to] = true;
                if (kind[to] == formats::Obstacle) next[nextSize++] = static_cast<std::int16_t>(to);
                else layer[layerSize++] = static_cast<std::int16_t>(to);
            }
        }
        std::swap(layer, next);
        layerSize = nextSize;
        nextSize = 0;
    }
    return std::nullopt;
}

}  // namespace mnd
