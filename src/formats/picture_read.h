// Reading a maze from a picture file, whatever tool saved it: one decoder for
// the editor's import and every mnd command, bytes in, a maze or the reason
// there is none out.
//
// A file is told by its content, not its name.  The editor's own layout
// (the 2598-byte, 8-bit, 78 x 19 BMP its export writes) and every file that
// is no recognisable picture are read by the fixed layout, palette index by
// palette index with the carried kind (decodePicture).  Any other BMP or PNG
// of 78 x 19 pixels is decoded, and each pixel becomes the kind whose colour
// is nearest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/cells.h"
#include "formats/picture_format.h"

namespace formats {

enum class PictureFormat : std::uint8_t {
    None,  // no recognisable picture
    Bmp,   // "BM" and a known information header, all there
    Png,   // the PNG signature
};

// BMP compression methods, as the information header numbers them.
enum BmpCompression : std::uint32_t {
    BmpUncompressed = 0,
    BmpRle8 = 1,
    BmpRle4 = 2,
    BmpBitFields = 3,
    BmpAlphaBitFields = 6,
};

// What a file is, from its first bytes.
struct PictureType {
    PictureFormat format = PictureFormat::None;
    bool canonical = false;         // the editor's own layout: read by index
    int bitsPerPixel = 0;           // BMP only
    std::uint32_t compression = 0;  // BMP only
};

PictureType pictureTypeOf(std::span<const std::uint8_t> bytes);

// What people call it: "PNG picture", "24-bit BMP picture", "8-bit RLE BMP
// picture"; "no picture" for the rest.
std::string pictureTypeName(const PictureType& type);

// The most of a picture file that is read; past it nothing counts.
constexpr std::size_t PictureFileMax = std::size_t{16} << 20;

// How many bytes of a file of type `type` the decoder looks at: the fixed
// layout's 2598, or the whole file (up to PictureFileMax) for a picture that
// is decoded.  `type` is known from the first 2598 bytes.
constexpr std::size_t pictureBytesRead(const PictureType& type) {
    return type.format != PictureFormat::None && !type.canonical ? PictureFileMax : PictureSize;
}

// A maze, or why a picture gives none ("picture is 80 x 20 pixels, a maze
// is 78 x 19", "PNG data does not decode: ...").
struct PictureRead {
    PictureType type;
    std::optional<Grid> grid;
    std::string error;  // when there is no grid
};

// The maze the editor's import makes of a file: see the top of this file.
PictureRead readPicture(std::span<const std::uint8_t> bytes);

// The maze a recognisable picture shows, every one read by its colours (the
// editor's own layout through its colour table); a file that is no
// recognisable picture gives the error "not a BMP or PNG picture".
PictureRead readPictureByColour(std::span<const std::uint8_t> bytes);

// The kind whose picture colour is nearest to (r, g, b): ties go to the
// kind that comes first (Wall, Empty, Player, Obstacle, Goal).
std::uint8_t nearestKind(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace formats
