// What the picture decoders hand over: the 78 x 19 pixels of a maze picture
// as colours, for the nearest-kind rule to turn into cells.  Internal to the
// formats room.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/cells.h"
#include "formats/picture_read.h"

namespace formats {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;  // a = 0: fully transparent
};

// Row by row from the top of the picture, each row left to right.
using MazePixels = std::array<Rgba, CellCount>;

// The reason a picture of `width` x `height` pixels is no maze.
std::string sizeError(long long width, long long height);

// The fields of a BMP's headers that say how its pixels are stored; nothing
// when the file is no recognisable BMP: no "BM", an information header size
// that is none of the standard ones, or a header cut short.
struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    long long width = 0, height = 0;  // height < 0: the top row is stored first
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;    // 0: as many as the bits per pixel allow
};
std::optional<BmpHeader> bmpHeaderOf(std::span<const std::uint8_t> bytes);

// Each decoder fills `out` and gives an empty string, or gives the reason
// the picture cannot be read; it allocates nothing that grows with the size
// the header claims.
std::string decodeBmp(std::span<const std::uint8_t> bytes, MazePixels& out);
std::string decodePng(std::span<const std::uint8_t> bytes, MazePixels& out);

}  // namespace formats
