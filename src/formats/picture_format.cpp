#include "formats/picture_format.h"

namespace formats {

namespace {
using Bytes = std::vector<std::uint8_t>;

// Header fields of the template.
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::int32_t PictureWidth = formats::Width;    // 78
constexpr std::int32_t PictureHeight = formats::Height;  // 19, positive: bottom row first
constexpr std::uint16_t Planes = 1;
constexpr std::uint16_t BitsPerPixel = 8;
constexpr std::uint32_t NoCompression = 0;
constexpr std::int32_t PixelsPerMetre = 2835;  // 72 dpi; bytes 0x13 0x0B
constexpr std::uint32_t ColoursUsed = 256;
constexpr std::uint32_t ColoursImportant = 0;
constexpr int PaletteEntries = 256;

constexpr bool paletteFreeOfEndByte() {
    for (int i = 0; i < PaletteEntries; ++i) {
        const Rgb c = paletteColour(i);
        if (c.r == formats::PastEndByte || c.g == formats::PastEndByte || c.b == formats::PastEndByte) return false;
    }
    return true;
}
static_assert(paletteFreeOfEndByte(), "a colour channel would end the template copy");

void put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
}  // namespace

formats::Grid decodePicture(std::span<const std::uint8_t> bytes) {
    auto byteAt = [&](std::size_t offset) { return offset < bytes.size() ? bytes[offset] : formats::PastEndByte; };
    formats::Grid grid{};
    formats::CarriedKind carried;
    // Reading order: the bottom screen row first, each row left to right.
    for (int r = formats::LastRow; r >= formats::FirstRow; --r)
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
            grid.at(c, r) = carried.take(IndexKind[byteAt(pixelOffset(c, r))]);
    return grid;
}

void encodePixelRows(const formats::Grid& grid, std::span<std::uint8_t, PixelBytes> out) {
    std::size_t at = 0;
    for (int r = formats::LastRow; r >= formats::FirstRow; --r) {
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c) out[at++] = KindIndex[grid.at(c, r)];
        for (std::size_t i = 0; i < FillerBytes; ++i) out[at++] = 0x00;
    }
}

Bytes encodePixelRows(const formats::Grid& grid) {
    Bytes out(PixelBytes);
    encodePixelRows(grid, std::span<std::uint8_t, PixelBytes>(out.data(), PixelBytes));
    return out;
}

Bytes pictureTemplate() {
    Bytes out;
    out.reserve(TemplateSize);
    // File header.
    out.push_back('B');
    out.push_back('M');
    put32(out, PictureSize);
    put16(out, 0);  // reserved
    put16(out, 0);  // reserved
    put32(out, PixelOffset);
    // Information header.
    put32(out, InfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(PictureWidth));
    put32(out, static_cast<std::uint32_t>(PictureHeight));
    put16(out, Planes);
    put16(out, BitsPerPixel);
    put32(out, NoCompression);
    put32(out, PixelBytes);
    put32(out, static_cast<std::uint32_t>(PixelsPerMetre));  // horizontal
    put32(out, static_cast<std::uint32_t>(PixelsPerMetre));  // vertical
    put32(out, ColoursUsed);
    put32(out, ColoursImportant);
    // Colour table: blue, green, red, 0.
    for (int i = 0; i < PaletteEntries; ++i) {
        const Rgb c = paletteColour(i);
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    return out;
}

Bytes copyTemplate(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {formats::PastEndByte};
    Bytes out;
    for (std::size_t i = 0; i < bytes.size() && templateKeeps(i, bytes[i]); ++i) out.push_back(bytes[i]);
    return out;
}

}  // namespace formats
