/*
 * Converts a maze grid to the pixel rows of its picture and back, and builds or copies the
 * template that goes before them. Encoding writes cells in the order of the offsets decoding
 * reads. The compile-time checks hold the header table and colours to the layout both rely on.
 */
#include "formats/picture_format.h"

namespace formats {

namespace {
using Bytes = std::vector<std::uint8_t>;

// The fields follow one another from the signature to the colour table,
// which ends where the pixel rows begin.
constexpr bool fieldsInOrder() {
    std::size_t at = PictureSignature.size();
    for (const PictureField& f : PictureHeaderFields) {
        if (f.offset != at || (f.width != 2 && f.width != 4)) return false;
        at += f.width;
    }
    // Twelve fields of 4 bytes and two of 2 take 52 bytes, so the walk goes from 2 to 54; 256
    // colours of 4 bytes then reach 1078.
    return at == ColourTableOffset && ColourTableOffset + 4 * PaletteEntries == PixelOffset &&
           PixelOffset == TemplateSize && TemplateSize + PixelBytes == PictureSize;
}
static_assert(fieldsInOrder(), "the header fields do not fill the headers");

constexpr bool paletteFreeOfEndByte() {
    for (int i = 0; i < PaletteEntries; ++i) {
        const Rgb c = paletteColour(i);
        if (c.r == formats::PastEndByte || c.g == formats::PastEndByte || c.b == formats::PastEndByte) return false;
    }
    return true;
}
static_assert(paletteFreeOfEndByte(), "a colour channel would end the template copy");

void putField(Bytes& out, const PictureField& field) {
    // Lowest byte first: 1078 (0x0436) goes out as 36 04 00 00.
    for (std::size_t i = 0; i < field.width; ++i) out.push_back(static_cast<std::uint8_t>(field.value >> (8 * i)));
}
}  // namespace

formats::Grid decodePicture(std::span<const std::uint8_t> bytes) {
    auto byteAt = [&](std::size_t offset) { return offset < bytes.size() ? bytes[offset] : formats::PastEndByte; };
    formats::Grid grid{};
    // Declared outside both loops, so an unknown index at the start of a row takes the kind
    // carried from the end of the row below.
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
        // The cell's code indexes the table unchecked, so it must be 0 to 5. Code 0 is written
        // like Wall and reads back as Wall.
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
    out.insert(out.end(), PictureSignature.begin(), PictureSignature.end());
    for (const PictureField& field : PictureHeaderFields) putField(out, field);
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
    // The bytes 1A 42 1A 4D give 1A 42: the first is kept whatever it is, the second 1A stops the
    // copy.
    for (std::size_t i = 0; i < bytes.size() && templateKeeps(i, bytes[i]); ++i) out.push_back(bytes[i]);
    return out;
}

}  // namespace formats
