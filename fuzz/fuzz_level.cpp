// decodeLevel on arbitrary bytes: every cell holds one of the five kinds and
// the carried-kind rule holds, checked against a reference written here;
// bytes after the cells change nothing; a save and a load keep the grid.
// The input is the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "formats/level_format.h"

namespace {

// Reference: cell i comes from byte 8 + i (0x1A past the end); a byte 1..5
// is that kind and becomes the carried kind, any other byte repeats the
// carried kind, which starts as Empty (2).
std::vector<std::uint8_t> referenceCells(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> cells(1482);
    std::uint8_t carried = 2;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::uint8_t b = 8 + i < size ? data[8 + i] : 0x1A;
        if (b >= 1 && b <= 5) carried = b;
        cells[i] = carried;
    }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const formats::Grid grid = formats::decodeLevel(std::span(data, size));
    const std::vector<std::uint8_t> expected = referenceCells(data, size);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(grid.cells[i] >= 1 && grid.cells[i] <= 5, "a cell holds no kind");
        FUZZ_CHECK(grid.cells[i] == expected[i], "cell differs from the carried-kind reference");
    }

    // Only the cell bytes count: whatever follows byte 1489 changes nothing.
    if (size >= formats::LevelCellsOffset + formats::CellCount) {
        std::vector<std::uint8_t> longer(data, data + size);
        longer.insert(longer.end(), data, data + size);
        FUZZ_CHECK(formats::decodeLevel(longer).cells == grid.cells, "bytes after the cells changed the grid");
    }

    // A decoded grid survives a save and a load unchanged.
    const std::uint8_t count = size > 0 ? data[size - 1] : 0;
    const std::vector<std::uint8_t> saved = formats::encodeLevel(grid, count);
    FUZZ_CHECK(saved.size() == formats::LevelFileSize, "a saved level is not 1491 bytes");
    FUZZ_CHECK(saved.back() == count, "the obstacle count is not the last byte");
    FUZZ_CHECK(formats::decodeLevel(saved).cells == grid.cells, "save and load changed the grid");
    return 0;
}
