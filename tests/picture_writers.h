// Reference writers of the pictures the decoder must read: BMP in every
// standard header size, depth and compression, written here field by field
// from the format's description, and PNG of every colour type and depth
// through libpng.  A maze goes in as cells, each drawn in its kind's colour.
#pragma once
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "formats/cells.h"
#include "formats/kind_look.h"
#include "formats/picture_format.h"

namespace picture_writers {

using Bytes = std::vector<std::uint8_t>;
using formats::Rgb;

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putBig32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The colour of cell (column, row) of `g`: picture pixel (x, y) from the top.
inline Rgb colourAt(const formats::Grid& g, int x, int y) {
    return formats::pictureColour(g.at(formats::FirstColumn + x, formats::FirstRow + y));
}

// ---- the editor's own layout with a colour table of its own -------------------------

// The picture `p` (the editor's own layout) with colour table entry `index`
// shown as `c`.
inline Bytes withTableColour(Bytes p, int index, Rgb c) {
    const std::size_t at = formats::ColourTableOffset + 4 * static_cast<std::size_t>(index);
    p[at] = c.b, p[at + 1] = c.g, p[at + 2] = c.r;
    return p;
}

// The picture of `g` whose colour table shows index 0x03 white and 0xFF
// blue: read by index it gives `g`, read by colour `swappedPlayersAndEmpty(g)`.
inline Bytes pictureShowingPlayersAsEmpty(const formats::Grid& g) {
    Bytes p = formats::pictureTemplate();
    const Bytes rows = formats::encodePixelRows(g);
    p.insert(p.end(), rows.begin(), rows.end());
    return withTableColour(withTableColour(p, 0x03, {255, 255, 255}), 0xFF, {0, 0, 255});
}
inline formats::Grid swappedPlayersAndEmpty(formats::Grid g) {
    for (auto& cell : g.cells)
        if (cell == formats::Player || cell == formats::Empty) cell = static_cast<std::uint8_t>(formats::Player + formats::Empty - cell);
    return g;
}

// ---- BMP -------------------------------------------------------------------------

struct BmpForm {
    const char* name;
    std::uint32_t infoSize;     // 12, 40, 52, 56, 64, 108, 124
    int bits;                   // 1, 4, 8, 16, 24, 32
    std::uint32_t compression;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 with alpha
    bool topDown = false;
    std::array<std::uint32_t, 4> masks = {};  // red, green, blue, alpha (bit fields)
};

inline void PrintTo(const BmpForm& f, std::ostream* os) { *os << f.name; }

// The colour table of an indexed picture: the five colours in an order of
// their own (so an index is not its kind's code), then grey filler.
inline std::vector<Rgb> shuffledColours(int bits) {
    std::vector<Rgb> table;
    if (bits == 1) table = {formats::pictureColour(formats::Empty), formats::pictureColour(formats::Wall)};
    else table = {formats::pictureColour(4), formats::pictureColour(2), formats::pictureColour(5), formats::pictureColour(1), formats::pictureColour(3)};
    while (table.size() < (std::size_t{1} << bits) && table.size() < 7) table.push_back({128, 128, 128});
    return table;
}

inline std::uint32_t indexOf(const std::vector<Rgb>& table, Rgb c) {
    return static_cast<std::uint32_t>(std::find(table.begin(), table.end(), c) - table.begin());
}

// One row of pixel values in storage order, as the depth packs them.
inline void packRow(Bytes& out, const std::vector<std::uint32_t>& values, const BmpForm& f) {
    std::size_t start = out.size();
    std::uint32_t acc = 0;
    int used = 0;
    for (std::uint32_t v : values) {
        if (f.bits < 8) {
            acc = acc << f.bits | v;
            used += f.bits;
            if (used == 8) out.push_back(static_cast<std::uint8_t>(acc)), acc = 0, used = 0;
        } else {
            for (int i = 0; i < f.bits / 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    if (used > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
    while ((out.size() - start) % 4) out.push_back(0);
}

// A value under `mask` for the 8-bit channel value `c`.
inline std::uint32_t underMask(std::uint32_t mask, std::uint8_t c) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const std::uint32_t top = mask >> shift;
    return static_cast<std::uint32_t>((c * static_cast<std::uint64_t>(top) + 127) / 255) << shift;
}

// Run-length rows: a run for each stretch of one value, a literal stretch
// (absolute mode, padded to 16 bits) wherever three or more values differ,
// an end of row after each row and an end of picture at the end.
inline void runLengthRows(Bytes& out, const std::vector<std::vector<std::uint32_t>>& rows, bool four) {
    for (const auto& row : rows) {
        std::size_t i = 0;
        while (i < row.size()) {
            std::size_t same = 1;
            while (i + same < row.size() && row[i + same] == row[i] && same < 254) ++same;
            if (same >= 2 || row.size() - i < 3) {
                out.push_back(static_cast<std::uint8_t>(same));
                out.push_back(static_cast<std::uint8_t>(four ? row[i] << 4 | row[i] : row[i]));
                i += same;
                continue;
            }
            std::size_t n = 1;  // a literal stretch up to the next pair
            while (i + n < row.size() && n < 254 && !(i + n + 1 < row.size() && row[i + n] == row[i + n + 1])) ++n;
            if (n < 3) n = 3;
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(n));
            const std::size_t bytes = four ? (n + 1) / 2 : n;
            for (std::size_t k = 0; k < bytes; ++k) {
                if (!four) out.push_back(static_cast<std::uint8_t>(row[i + k]));
                else {
                    const std::uint32_t hi = row[i + 2 * k], lo = 2 * k + 1 < n ? row[i + 2 * k + 1] : 0;
                    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
                }
            }
            if (bytes % 2) out.push_back(0);
            i += n;
        }
        out.push_back(0), out.push_back(0);
    }
    out.push_back(0), out.push_back(1);
}

inline Bytes bmpOf(const formats::Grid& g, const BmpForm& f, int width = formats::Width, int height = formats::Height) {
    const bool indexed = f.bits <= 8;
    const std::vector<Rgb> table = indexed ? shuffledColours(f.bits) : std::vector<Rgb>{};
    const bool core = f.infoSize == 12;
    const bool trailingMasks = f.infoSize == 40 && (f.compression == 3 || f.compression == 6);

    // Pixel values, row by row in storage order.
    std::vector<std::vector<std::uint32_t>> rows;
    for (int i = 0; i < height; ++i) {
        const int y = f.topDown ? i : height - 1 - i;
        std::vector<std::uint32_t> row;
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(g, x % formats::Width, y % formats::Height);
            if (indexed) row.push_back(indexOf(table, c));
            else if (f.compression == 3 || f.compression == 6)
                row.push_back(underMask(f.masks[0], c.r) | underMask(f.masks[1], c.g) | underMask(f.masks[2], c.b) |
                              underMask(f.masks[3], 255));
            else if (f.bits == 16) row.push_back(underMask(0x7C00, c.r) | underMask(0x3E0, c.g) | underMask(0x1F, c.b));
            else row.push_back(static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b);
        }
        rows.push_back(row);
    }
    Bytes pixels;
    if (f.compression == 1 || f.compression == 2) runLengthRows(pixels, rows, f.compression == 2);
    else for (const auto& row : rows) packRow(pixels, row, f);

    Bytes head;
    const std::size_t tableBytes = table.size() * (core ? 3 : 4);
    const std::uint32_t offset =
        static_cast<std::uint32_t>(14 + f.infoSize + (trailingMasks ? (f.compression == 6 ? 16 : 12) : 0) + tableBytes);
    head.push_back('B'), head.push_back('M');
    put32(head, static_cast<std::uint32_t>(offset + pixels.size()));
    put32(head, 0);
    put32(head, offset);
    put32(head, f.infoSize);
    if (core) {
        put16(head, static_cast<std::uint32_t>(width)), put16(head, static_cast<std::uint32_t>(height));
        put16(head, 1), put16(head, static_cast<std::uint32_t>(f.bits));
    } else {
        put32(head, static_cast<std::uint32_t>(width));
        put32(head, static_cast<std::uint32_t>(f.topDown ? -height : height));
        put16(head, 1), put16(head, static_cast<std::uint32_t>(f.bits));
        put32(head, f.compression);
        put32(head, static_cast<std::uint32_t>(pixels.size()));
        put32(head, 2835), put32(head, 2835);
        put32(head, static_cast<std::uint32_t>(table.size()));
        put32(head, 0);
        // Masks (in the header from 52 bytes on, else behind it), then zeros
        // for the colour space fields.
        if (f.infoSize >= 52 || trailingMasks) {
            const int count = f.infoSize >= 56 || f.compression == 6 ? 4 : 3;
            for (int i = 0; i < count; ++i) put32(head, f.masks[static_cast<std::size_t>(i)]);
        }
        while (head.size() < 14 + f.infoSize) head.push_back(0);
    }
    for (const Rgb& c : table) {
        head.push_back(c.b), head.push_back(c.g), head.push_back(c.r);
        if (!core) head.push_back(0);
    }
    head.insert(head.end(), pixels.begin(), pixels.end());
    return head;
}

// ---- PNG ---------------------------------------------------------------------------

struct PngForm {
    const char* name;
    int colourType;  // PNG_COLOR_TYPE_*
    int depth;       // bits per channel (per index for palettes)
    bool interlaced = false;
    bool transparentFirst = false;  // the top-left pixel fully transparent (by alpha or tRNS)
};

inline void PrintTo(const PngForm& f, std::ostream* os) { *os << f.name; }

inline void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
inline void flushNothing(png_structp) {}

// The maze drawn as a PNG of the given form.  Grey forms draw the kinds as
// grey levels (black or white for the kinds that are); palettes hold the
// five colours in the shuffled order.
inline Bytes pngOf(const formats::Grid& g, const PngForm& f, int width = formats::Width, int height = formats::Height) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), f.depth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const std::vector<Rgb> table = shuffledColours(f.depth >= 4 ? 4 : 1);
    if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> colours;
        for (const Rgb& c : table) colours.push_back({c.r, c.g, c.b});
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    // Transparency by tRNS: palette entry 6 (a grey filler), or the grey or
    // RGB value of pure green, which no kind is drawn in.
    if (f.transparentFirst && f.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_byte alpha[7] = {255, 255, 255, 255, 255, 255, 0};
        png_set_tRNS(png, info, alpha, 7, nullptr);
    }
    const int top = (1 << f.depth) - 1;
    png_color_16 key{};
    key.green = static_cast<png_uint_16>(top);
    key.gray = static_cast<png_uint_16>(top / 2);
    if (f.transparentFirst && (f.colourType == PNG_COLOR_TYPE_RGB || f.colourType == PNG_COLOR_TYPE_GRAY))
        png_set_tRNS(png, info, nullptr, 0, &key);
    png_write_info(png, info);
    if (f.depth == 16) png_set_swap(png);  // samples below are little-endian

    const int channels = f.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : f.colourType == PNG_COLOR_TYPE_RGB ? 3
                         : f.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    std::vector<Bytes> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint32_t> samples;
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(g, x % formats::Width, y % formats::Height);
            const bool clear = f.transparentFirst && x == 0 && y == 0;
            auto scale = [&](std::uint8_t v) { return static_cast<std::uint32_t>(v * top / 255); };
            if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
                samples.push_back(clear ? 6 : indexOf(table, c));
            } else if (f.colourType & PNG_COLOR_MASK_COLOR) {
                if (clear && channels == 3) samples.insert(samples.end(), {0, static_cast<std::uint32_t>(top), 0});
                else samples.insert(samples.end(), {scale(c.r), scale(c.g), scale(c.b)});
            } else {
                samples.push_back(clear && channels == 1 ? static_cast<std::uint32_t>(top / 2) : scale(c.r));
            }
            if (channels == 2 || channels == 4) samples.push_back(clear ? 0 : static_cast<std::uint32_t>(top));
        }
        Bytes& row = rows[static_cast<std::size_t>(y)];
        std::uint32_t acc = 0;
        int used = 0;
        for (std::uint32_t s : samples) {
            if (f.depth == 16) row.push_back(static_cast<std::uint8_t>(s)), row.push_back(static_cast<std::uint8_t>(s >> 8));
            else if (f.depth == 8) row.push_back(static_cast<std::uint8_t>(s));
            else {
                acc = acc << f.depth | s;
                used += f.depth;
                if (used == 8) row.push_back(static_cast<std::uint8_t>(acc)), acc = 0, used = 0;
            }
        }
        if (used > 0) row.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
    }
    std::vector<png_bytep> pointers;
    for (Bytes& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A PNG chunk with its length and checksum.
inline Bytes pngChunk(const std::string& name, const Bytes& data) {
    Bytes out;
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(name.begin(), name.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    return out;
}

inline const Bytes PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The signature and a header chunk claiming `width` x `height` (8-bit RGB).
inline Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    Bytes ihdr;
    putBig32(ihdr, width), putBig32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Bytes out = PngSignature;
    Bytes chunk = pngChunk("IHDR", ihdr);
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

}  // namespace picture_writers
