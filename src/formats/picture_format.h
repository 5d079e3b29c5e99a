// The maze picture: a 78 x 19, 8-bit BMP with one pixel per maze cell, as
// pure functions over bytes.  1078 bytes of headers and colour table (the
// template), then 19 rows of 80 bytes, the bottom screen row first; a row
// holds the palette indexes of columns 2..79 and two filler bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/cells.h"

namespace formats {

constexpr std::size_t PictureSize = 2598;   // a well-formed picture
constexpr std::size_t PixelOffset = 1078;   // first pixel row
constexpr std::size_t RowBytes = 80;        // 78 indexes + 2 filler bytes
constexpr std::size_t TemplateSize = 1078;  // what precedes the pixel rows
constexpr std::size_t PixelBytes = RowBytes * formats::Height;  // 1520
constexpr std::size_t FillerBytes = RowBytes - formats::Width;  // 2

// ---- the headers ----------------------------------------------------------
// The file header (the signature "BM", then fields), the 40-byte
// information header, then the colour table of 256 entries (blue, green,
// red, 0) up to the first pixel row.  Every field is little-endian.
constexpr std::array<std::uint8_t, 2> PictureSignature = {'B', 'M'};
constexpr bool hasPictureSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= PictureSignature.size() && bytes[0] == PictureSignature[0] && bytes[1] == PictureSignature[1];
}

struct PictureField {
    std::size_t offset;   // in the file
    std::size_t width;    // in bytes: 2 or 4
    std::uint32_t value;  // what the template holds
};
constexpr PictureField FileSizeField{2, 4, PictureSize};
constexpr PictureField ReservedField{6, 4, 0};  // two reserved 16-bit words
constexpr PictureField PixelOffsetField{10, 4, PixelOffset};
constexpr PictureField InfoHeaderSizeField{14, 4, 40};
constexpr PictureField WidthField{18, 4, formats::Width};
constexpr PictureField HeightField{22, 4, formats::Height};  // signed; positive: bottom row first
constexpr PictureField PlanesField{26, 2, 1};
constexpr PictureField BitsPerPixelField{28, 2, 8};
constexpr PictureField CompressionField{30, 4, 0};  // none
constexpr PictureField PixelBytesField{34, 4, PixelBytes};
constexpr PictureField HorizontalResolutionField{38, 4, 2835};  // pixels a metre: 72 dpi
constexpr PictureField VerticalResolutionField{42, 4, 2835};
constexpr PictureField ColoursUsedField{46, 4, 256};
constexpr PictureField ColoursImportantField{50, 4, 0};

// Every field in file order, from right after the signature to the colour table.
constexpr std::array<PictureField, 14> PictureHeaderFields = {
    FileSizeField, ReservedField, PixelOffsetField, InfoHeaderSizeField, WidthField,
    HeightField, PlanesField, BitsPerPixelField, CompressionField, PixelBytesField,
    HorizontalResolutionField, VerticalResolutionField, ColoursUsedField, ColoursImportantField,
};
constexpr std::size_t ColourTableOffset = 54;  // 256 entries of blue, green, red, 0
constexpr int PaletteEntries = 256;

// The value of `field` in `bytes`, which must hold it.
constexpr std::uint32_t fieldValue(std::span<const std::uint8_t> bytes, const PictureField& field) {
    std::uint32_t v = 0;
    for (std::size_t i = field.width; i-- > 0;) v = v << 8 | bytes[field.offset + i];
    return v;
}

// The palette index that stands for each kind, indexed by the kind's code.
constexpr std::array<std::uint8_t, 6> KindIndex = {
    0x00,  // (no kind)
    0x00,  // Wall: black
    0xFF,  // Empty: white
    0x03,  // Player: blue
    0xFC,  // Obstacle: yellow
    0xE0,  // Goal: red
};

// A colour as its red, green and blue channels.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The colour of palette index i in the template: its bits read as RRRGGGBB,
// each channel scaled to 0..255 rounding down.  Red and green take the
// values 0, 36, 72, 109, 145, 182, 218, 255 and blue 0, 85, 170, 255: none
// is 0x1A, which the template must not hold after its first byte.
constexpr Rgb paletteColour(int i) {
    return {static_cast<std::uint8_t>(((i >> 5) & 7) * 255 / 7), static_cast<std::uint8_t>(((i >> 2) & 7) * 255 / 7),
            static_cast<std::uint8_t>((i & 3) * 255 / 3)};
}

// The inverse: the kind each palette index stands for, 0 for none.
constexpr std::array<std::uint8_t, 256> IndexKind = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) table[KindIndex[kind]] = kind;
    return table;
}();

// Offset in the picture file of the pixel of cell (column, row).
constexpr std::size_t pixelOffset(int column, int row) {
    return PixelOffset + static_cast<std::size_t>(formats::LastRow - row) * RowBytes +
           static_cast<std::size_t>(column - formats::FirstColumn);
}

// The maze a picture file gives, read with the fixed layout whatever its
// headers say: exactly bytes 0..2597 count, bytes past the end of `bytes`
// read as 0x1A, and a pixel with none of the five indexes takes the carried
// kind (Empty before the first one that has).
formats::Grid decodePicture(std::span<const std::uint8_t> bytes);

// The 1520 bytes of pixel rows for `grid`, filler bytes 0x00; into `out`
// (no allocation) or as a new vector.
void encodePixelRows(const formats::Grid& grid, std::span<std::uint8_t, PixelBytes> out);
std::vector<std::uint8_t> encodePixelRows(const formats::Grid& grid);

// The 1078 bytes of the template that ships as "planszow.dat".
std::vector<std::uint8_t> pictureTemplate();

// The template rule: what the export copies of a template file is its first
// byte always, then everything up to the first 0x1A after it.  Byte `index`
// of the file, `byte`, belongs to the copy when this holds (the copy ends at
// the first byte for which it does not).
constexpr bool templateKeeps(std::size_t index, std::uint8_t byte) {
    return index == 0 || byte != formats::PastEndByte;
}

// The copy of a whole template file; an empty file gives the single byte
// 0x1A (the first read past its end).
std::vector<std::uint8_t> copyTemplate(std::span<const std::uint8_t> bytes);

}  // namespace formats
