// decodePicture on arbitrary bytes: every cell holds one of the five kinds,
// the carried-kind rule holds (checked against a reference written here),
// bytes after offset 2597 change nothing, and an export and an import keep
// the grid.  The input is the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "formats/picture_format.h"

namespace {

constexpr std::size_t PictureBytes = 2598;

// The kind a palette index stands for, 0 for none.
std::uint8_t kindOf(std::uint8_t index) {
    switch (index) {
    case 0x00: return 1;  // wall, black
    case 0xFF: return 2;  // empty, white
    case 0x03: return 3;  // player, blue
    case 0xFC: return 4;  // obstacle, yellow
    case 0xE0: return 5;  // goal, red
    default: return 0;
    }
}

// Reference: 19 rows of 80 bytes from offset 1078, the bottom screen row
// (21) first; the first 78 bytes of a row are columns 2..79, the last two are
// filler.  Bytes past the end read as 0x1A.  A pixel with no kind repeats
// the carried kind, Empty before the first pixel that has one.  The result
// is column by column: cell (c, r) is element (c - 2) * 19 + (r - 3).
std::array<std::uint8_t, 1482> referenceCells(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, 1482> cells{};
    std::uint8_t carried = 2;
    for (int k = 0; k < 19; ++k) {
        const int row = 21 - k;
        for (int x = 0; x < 78; ++x) {
            const std::size_t at = 1078 + static_cast<std::size_t>(k) * 80 + static_cast<std::size_t>(x);
            const std::uint8_t kind = kindOf(at < size ? data[at] : 0x1A);
            if (kind != 0) carried = kind;
            cells[static_cast<std::size_t>(x) * 19 + static_cast<std::size_t>(row - 3)] = carried;
        }
    }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const formats::Grid grid = formats::decodePicture(std::span(data, size));
    const auto expected = referenceCells(data, size);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(grid.cells[i] >= 1 && grid.cells[i] <= 5, "a cell holds no kind");
        FUZZ_CHECK(grid.cells[i] == expected[i], "cell differs from the carried-kind reference");
    }

    // Bytes after 2597 do not count: the input as a whole picture (a short
    // one padded with the 0x1A a read past its end gives), followed by
    // garbage made of the input itself, decodes to the same grid.
    std::vector<std::uint8_t> longer(data, data + (size < PictureBytes ? size : PictureBytes));
    longer.resize(PictureBytes, 0x1A);
    longer.insert(longer.end(), data, data + size);
    longer.push_back(0xFF);
    FUZZ_CHECK(formats::decodePicture(longer).cells == grid.cells, "bytes after 2597 changed the grid");

    // A decoded grid, exported behind the template, reads back unchanged.
    std::vector<std::uint8_t> exported = formats::pictureTemplate();
    FUZZ_CHECK(exported.size() == 1078, "the template is not 1078 bytes");
    const std::vector<std::uint8_t> rows = formats::encodePixelRows(grid);
    FUZZ_CHECK(rows.size() == 1520, "the pixel rows are not 1520 bytes");
    exported.insert(exported.end(), rows.begin(), rows.end());
    FUZZ_CHECK(formats::decodePicture(exported).cells == grid.cells, "export and import changed the grid");
    return 0;
}
