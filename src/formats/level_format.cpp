/*
 * Converts between a grid and level-file bytes; both directions keep the grid's storage order, so
 * file byte 8 + i is cell i.
 */
#include "formats/level_format.h"

#include <algorithm>

namespace formats {

std::uint8_t obstacleCount(long number) {
    long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
    // Capped before narrowing, as the cast alone would turn 300 into 44.
    return static_cast<std::uint8_t>(magnitude > 255 ? 255 : magnitude);
}

void encodeLevel(const Grid& grid, std::uint8_t count, std::span<std::uint8_t, LevelFileSize> out) {
    std::copy(LevelMagic.begin(), LevelMagic.end(), out.begin());
    std::copy(grid.cells.begin(), grid.cells.end(), out.begin() + LevelCellsOffset);
    out[LevelCountOffset] = count;
}

std::vector<std::uint8_t> encodeLevel(const Grid& grid, std::uint8_t count) {
    std::vector<std::uint8_t> bytes(LevelFileSize);
    encodeLevel(grid, count, std::span<std::uint8_t, LevelFileSize>(bytes.data(), LevelFileSize));
    return bytes;
}

Grid decodeLevel(std::span<const std::uint8_t> bytes) {
    Grid grid{};
    CarriedKind carried;
    for (std::size_t i = 0; i < CellCount; ++i) {
        std::size_t at = LevelCellsOffset + i;
        // PastEndByte is no kind, so cells missing from a short file repeat the last kind: bytes
        // 1, 0, 3 and then the end give 1, 1, 3, 3 onward.
        grid.cells[i] = carried.take(at < bytes.size() ? bytes[at] : PastEndByte);
    }
    return grid;
}

}  // namespace formats
