// The maze as data: 78 x 19 cells addressed by the screen column (2..79) and
// row (3..21) at which the editor shows each cell, the five cell kinds and
// the rule by which a byte read from a file becomes a cell.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace formats {

enum CellKind : std::uint8_t { Wall = 1, Empty = 2, Player = 3, Obstacle = 4, Goal = 5 };

constexpr int FirstColumn = 2, LastColumn = 79;
constexpr int FirstRow = 3, LastRow = 21;
constexpr int Width = LastColumn - FirstColumn + 1;   // 78
constexpr int Height = LastRow - FirstRow + 1;        // 19
constexpr int CellCount = Width * Height;             // 1482

// What a read past the end of a file gives; it also ends a template copy.
constexpr std::uint8_t PastEndByte = 0x1A;

constexpr bool isCellKind(std::uint8_t code) { return code >= Wall && code <= Goal; }

// Cells stored column by column: (c, r) is element (c - 2) * 19 + (r - 3).
struct Grid {
    std::array<std::uint8_t, CellCount> cells;
    std::uint8_t& at(int c, int r) { return cells[(c - FirstColumn) * Height + (r - FirstRow)]; }
    std::uint8_t at(int c, int r) const { return cells[(c - FirstColumn) * Height + (r - FirstRow)]; }
};

// How a byte read from a file becomes a cell: a byte that stands for a kind
// sets the carried kind; any other byte repeats it.  Before the first such
// byte the carried kind is Empty.
struct CarriedKind {
    std::uint8_t kind = Empty;
    std::uint8_t take(std::uint8_t byte) {
        if (isCellKind(byte)) kind = byte;
        return kind;
    }
};

}  // namespace formats
