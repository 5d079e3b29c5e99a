// BMP pictures in every standard form: the information headers of 12, 40,
// 52, 56, 64, 108 and 124 bytes; 1, 4 and 8 bits per pixel through a colour
// table, 16, 24 and 32 bits directly; uncompressed, run-length encoded
// (RLE8, RLE4) or with bit-field masks; bottom-up or top-down.
#include <algorithm>
#include <bit>
#include <cstdio>

#include "formats/picture_decoders.h"
#include "formats/picture_format.h"

namespace formats {

namespace {
using Bytes = std::span<const std::uint8_t>;

// The file header, and the usual form of the information header after it,
// are the ones the editor's own layout has (picture_format.h).
constexpr std::size_t FileHeaderSize = InfoHeaderSizeField.offset;   // 14
constexpr std::uint32_t CoreHeaderSize = 12;   // the oldest form: 16-bit sizes, 3-byte colours
constexpr std::uint32_t InfoHeaderSize = InfoHeaderSizeField.value;  // 40, the usual form
constexpr std::uint32_t Os2HeaderSize = 64;    // its own compression numbers past 2
constexpr std::uint32_t KnownInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
constexpr std::size_t MasksOffset = FileHeaderSize + InfoHeaderSize;  // 54: red, green, blue, alpha

std::uint32_t le16(Bytes b, std::size_t at) { return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8); }
std::uint32_t le32(Bytes b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// ---- colours of the pixel values ---------------------------------------------

// One channel of a pixel value stored under a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t top = 0;  // the largest value the mask holds
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        top = mask >> shift;
    }
    std::uint8_t of(std::uint32_t value, std::uint8_t none) const {
        if (mask == 0) return none;
        const std::uint64_t v = (value & mask) >> shift;
        return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
    }
};

struct Masks {
    Channel red, green, blue, alpha;
    Rgba colour(std::uint32_t value) const {
        return {red.of(value, 0), green.of(value, 0), blue.of(value, 0), alpha.of(value, 255)};
    }
};

// The masks of a direct-colour picture: those the header gives for bit
// fields, else the standard layouts: 5-5-5 without alpha, and 8-8-8 with the
// fourth byte as alpha (which some tools write there; where every pixel
// has 0 in it, it is unused: see ignoreUnusedAlpha).
std::string masksOf(Bytes b, const BmpHeader& h, Masks& masks) {
    const bool fields = h.compression == BmpBitFields || h.compression == BmpAlphaBitFields;
    if (!fields) {
        masks = h.bitsPerPixel == 16 ? Masks{Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel()}
                                     : Masks{Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel(0xFF000000)};
        return {};
    }
    // A 40-byte header is followed by the masks; the later headers hold them.
    const bool withAlpha = h.compression == BmpAlphaBitFields || h.infoSize >= 56;
    const std::size_t end = MasksOffset + (withAlpha ? 16 : 12);
    if (b.size() < end) return "the bit-field masks are cut short";
    masks = {Channel(le32(b, MasksOffset)), Channel(le32(b, MasksOffset + 4)), Channel(le32(b, MasksOffset + 8)),
             Channel(withAlpha ? le32(b, MasksOffset + 12) : 0)};
    if (masks.red.mask == 0 && masks.green.mask == 0 && masks.blue.mask == 0) return "the bit-field masks are all 0";
    return {};
}

// Where the colour table starts: after the information header, and after
// the masks that follow a 40-byte one.
std::size_t colourTableOffset(const BmpHeader& h) {
    std::size_t at = FileHeaderSize + h.infoSize;
    if (h.infoSize == InfoHeaderSize && h.compression == BmpBitFields) at += 12;
    if (h.infoSize == InfoHeaderSize && h.compression == BmpAlphaBitFields) at += 16;
    return at;
}

struct ColourTable {
    std::array<Rgba, 256> colours{};
    std::size_t count = 0;
};

// The table holds as many colours as the header says (all the bits per
// pixel allow when it says 0), as far as they fit before the pixels.
std::string colourTableOf(Bytes b, const BmpHeader& h, ColourTable& table) {
    const std::size_t entryBytes = h.infoSize == CoreHeaderSize ? 3 : 4;
    const std::size_t start = colourTableOffset(h);
    const std::size_t most = std::size_t{1} << h.bitsPerPixel;
    std::size_t count = h.coloursUsed == 0 || h.coloursUsed > most ? most : h.coloursUsed;
    count = std::min(count, (h.pixelOffset - start) / entryBytes);
    if (start + count * entryBytes > b.size()) return "the colour table is cut short";
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = start + i * entryBytes;
        table.colours[i] = {b[at + 2], b[at + 1], b[at], 255};
    }
    table.count = count;
    return {};
}

// ---- the header ------------------------------------------------------------------

// Which compressions go with which bits per pixel.
bool compressionFits(const BmpHeader& h) {
    switch (h.compression) {
    case BmpUncompressed: return true;
    case BmpRle8: return h.bitsPerPixel == 8;
    case BmpRle4: return h.bitsPerPixel == 4;
    case BmpBitFields:
    case BmpAlphaBitFields:
        // The 64-byte header gives these numbers to methods of its own.
        return h.infoSize != Os2HeaderSize && (h.bitsPerPixel == 16 || h.bitsPerPixel == 32);
    default: return false;
    }
}

bool knownDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// ---- the pixels ----------------------------------------------------------------

// Places pixel (x, fileRow) of the picture, fileRow counted in storage
// order, at its place from the top.
struct Placer {
    MazePixels& out;
    bool topDown;
    Rgba& at(int x, int fileRow) { return out[static_cast<std::size_t>((topDown ? fileRow : Height - 1 - fileRow) * Width + x)]; }
};

std::string paletteColour(const ColourTable& table, std::uint32_t index, Rgba& colour) {
    if (index >= table.count)
        return format("pixel index %u is past the colour table of %zu colours", index, table.count);
    colour = table.colours[index];
    return {};
}

std::string decodeRows(Bytes b, const BmpHeader& h, const ColourTable& table, const Masks& masks, Placer place) {
    const std::size_t bits = static_cast<std::size_t>(h.bitsPerPixel);
    const std::size_t stride = (Width * bits + 31) / 32 * 4;
    const std::size_t lastRowBytes = (Width * bits + 7) / 8;   // the last row may lack its filler
    const std::size_t need = h.pixelOffset + stride * (Height - 1) + lastRowBytes;
    if (need > b.size())
        return format("the pixel rows need %zu bytes, the file has %zu", need, b.size());
    for (int row = 0; row < Height; ++row) {
        const std::size_t start = h.pixelOffset + stride * static_cast<std::size_t>(row);
        for (int x = 0; x < Width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const std::size_t at = start + bit / 8;
            Rgba& pixel = place.at(x, row);
            switch (h.bitsPerPixel) {
            case 1:
            case 4:
            case 8: {
                const unsigned shift = static_cast<unsigned>(8 - bits - bit % 8);
                const std::uint32_t index = (b[at] >> shift) & ((1u << bits) - 1);
                if (auto e = paletteColour(table, index, pixel); !e.empty()) return e;
                break;
            }
            case 16: pixel = masks.colour(le16(b, at)); break;
            case 24: pixel = {b[at + 2], b[at + 1], b[at], 255}; break;
            default: pixel = masks.colour(le32(b, at)); break;
            }
        }
    }
    return {};
}

// Run-length encoded rows: pairs of a count and a value; a count of 0 is an
// escape (end of row, end of picture, a jump, or a stretch of literal
// pixels).  Pixels a jump or an early end of row skips stay transparent, so
// they count as white; pixels that would lie outside the picture are
// dropped.
std::string decodeRuns(Bytes b, const BmpHeader& h, const ColourTable& table, Placer place) {
    const bool four = h.compression == BmpRle4;
    for (Rgba& p : place.out) p = {255, 255, 255, 0};
    long long x = 0, row = 0;
    auto put = [&](std::uint32_t index) -> std::string {
        if (x < Width && row < Height) {
            if (auto e = paletteColour(table, index, place.at(static_cast<int>(x), static_cast<int>(row))); !e.empty())
                return e;
        }
        ++x;
        return {};
    };
    std::size_t at = h.pixelOffset;
    for (;;) {
        if (at + 2 > b.size()) {
            // A picture whose rows are all there needs no end mark.
            if (row >= Height || (row == Height - 1 && x >= Width)) return {};
            return "the run-length data ends before the picture does";
        }
        const std::uint32_t count = b[at], value = b[at + 1];
        at += 2;
        if (count > 0) {
            if (x >= Width || row >= Height) {   // every pixel of it dropped: no need to visit them
                x += count;
                continue;
            }
            for (std::uint32_t k = 0; k < count; ++k)
                if (auto e = put(four ? (k % 2 ? value & 15 : value >> 4) : value); !e.empty()) return e;
            continue;
        }
        switch (value) {
        case 0:  // end of row
            x = 0;
            ++row;
            break;
        case 1:  // end of picture
            return {};
        case 2:  // jump right and up
            if (at + 2 > b.size()) return "the run-length data ends inside a jump";
            x += b[at];
            row += b[at + 1];
            at += 2;
            break;
        default: {  // `value` literal pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > b.size()) return "the run-length data ends inside a stretch of pixels";
            for (std::uint32_t k = 0; k < value; ++k) {
                const std::uint8_t byte = b[at + (four ? k / 2 : k)];
                if (auto e = put(four ? (k % 2 ? byte & 15 : byte >> 4) : byte); !e.empty()) return e;
            }
            at += bytes + bytes % 2;
            break;
        }
        }
    }
}

// A picture with an alpha channel in which every pixel is fully
// transparent was saved with the channel unused: it is opaque.
void ignoreUnusedAlpha(MazePixels& pixels) {
    for (const Rgba& p : pixels)
        if (p.a != 0) return;
    for (Rgba& p : pixels) p.a = 255;
}
}  // namespace

std::optional<BmpHeader> bmpHeaderOf(Bytes b) {
    if (b.size() < FileHeaderSize + 4 || !hasPictureSignature(b)) return std::nullopt;
    BmpHeader h;
    h.pixelOffset = fieldValue(b, PixelOffsetField);
    h.infoSize = fieldValue(b, InfoHeaderSizeField);
    if (std::find(std::begin(KnownInfoSizes), std::end(KnownInfoSizes), h.infoSize) == std::end(KnownInfoSizes))
        return std::nullopt;
    if (b.size() < FileHeaderSize + h.infoSize) return std::nullopt;
    if (h.infoSize == CoreHeaderSize) {
        h.width = le16(b, 18);
        h.height = le16(b, 20);
        h.bitsPerPixel = static_cast<int>(le16(b, 24));
        return h;
    }
    h.width = static_cast<std::int32_t>(fieldValue(b, WidthField));
    h.height = static_cast<std::int32_t>(fieldValue(b, HeightField));
    h.bitsPerPixel = static_cast<int>(fieldValue(b, BitsPerPixelField));
    h.compression = fieldValue(b, CompressionField);
    h.coloursUsed = fieldValue(b, ColoursUsedField);
    return h;
}

std::string decodeBmp(Bytes b, MazePixels& out) {
    const std::optional<BmpHeader> header = bmpHeaderOf(b);
    if (!header) return "not a BMP picture";
    const BmpHeader& h = *header;
    if (h.width <= 0 || h.height == 0) return format("the header gives a width of %lld and a height of %lld", h.width, h.height);
    const long long height = h.height < 0 ? -h.height : h.height;
    if (h.width != Width || height != Height) return sizeError(h.width, height);
    if (!knownDepth(h.bitsPerPixel)) return format("%d bits per pixel is no standard BMP depth", h.bitsPerPixel);
    if (!compressionFits(h))
        return format("compression %u is not one a %d-bit BMP is read with", h.compression, h.bitsPerPixel);
    if (h.pixelOffset < colourTableOffset(h))
        return format("the pixel data starts at offset %u, inside the headers", h.pixelOffset);
    if (h.pixelOffset >= b.size())
        return format("the pixel data starts at offset %u, past the end of the file (%zu bytes)", h.pixelOffset, b.size());

    ColourTable table;
    Masks masks;
    const bool indexed = h.bitsPerPixel <= 8;
    if (auto e = indexed ? colourTableOf(b, h, table) : masksOf(b, h, masks); !e.empty()) return e;
    const Placer place{out, h.height < 0};
    const bool runs = h.compression == BmpRle8 || h.compression == BmpRle4;
    if (auto e = runs ? decodeRuns(b, h, table, place) : decodeRows(b, h, table, masks, place); !e.empty()) return e;
    if (masks.alpha.mask != 0) ignoreUnusedAlpha(out);
    return {};
}

}  // namespace formats
