// The level file format, as pure functions over bytes: "MNDLEVEL", the 1482
// cell codes column by column, the obstacle count; 1491 bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "maze/grid.h"

namespace maze {

constexpr std::string_view LevelMagic = "MNDLEVEL";
constexpr std::size_t LevelCellsOffset = 8;
constexpr std::size_t LevelFileSize = LevelCellsOffset + CellCount + 1;  // 1491
constexpr std::uint8_t PastEndByte = 0x1A;   // what a read past the end gives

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

// The obstacle count stored for a typed number: its absolute value, at most 255.
std::uint8_t obstacleCount(long number);

std::vector<std::uint8_t> encodeLevel(const Grid& grid, std::uint8_t count);
// The cells a level file gives; bytes past the end of `bytes` read as 0x1A.
Grid decodeLevel(std::span<const std::uint8_t> bytes);

}  // namespace maze
