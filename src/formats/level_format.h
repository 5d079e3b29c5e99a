// The level file format, as pure functions over bytes: "MNDLEVEL", the 1482
// cell codes column by column, the obstacle count; 1491 bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/cells.h"

namespace formats {

constexpr std::string_view LevelMagic = "MNDLEVEL";
// The extension of a level file's name (both programs add it to a name
// given without one).
inline constexpr char LevelExtension[] = ".mnd";
constexpr std::size_t LevelCellsOffset = 8;
constexpr std::size_t LevelCountOffset = LevelCellsOffset + CellCount;  // 1490, the last byte
constexpr std::size_t LevelFileSize = LevelCountOffset + 1;             // 1491

// The obstacle count stored for a typed number: its absolute value, at most 255.
std::uint8_t obstacleCount(long number);

// The level file of `grid` with `count`, into `out` (no allocation).
void encodeLevel(const Grid& grid, std::uint8_t count, std::span<std::uint8_t, LevelFileSize> out);
std::vector<std::uint8_t> encodeLevel(const Grid& grid, std::uint8_t count);
// The cells a level file gives; bytes past the end of `bytes` read as 0x1A.
Grid decodeLevel(std::span<const std::uint8_t> bytes);

}  // namespace formats
