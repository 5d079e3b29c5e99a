/*
 * Tells from a file's content what picture it holds, then makes a maze of it by one of two routes.
 * The route by palette index always gives a grid; the route by colour decodes to RGBA pixels first
 * and gives either a grid or an error text. The two entry points share the type test and differ in
 * which files they send down which route.
 */
#include "formats/picture_read.h"

#include <cstdio>
#include <cstring>

#include "formats/picture_decoders.h"
#include "formats/kind_look.h"
#include "formats/picture_format.h"

namespace formats {

namespace {
constexpr std::uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The editor's own layout, as its export writes it.
bool canonical(const BmpHeader& h) {
    // Resolution, planes and colour counts are not compared, nor is the colour table: the fixed
    // layout reads none of them, so they may differ.
    return h.pixelOffset == PixelOffsetField.value && h.infoSize == InfoHeaderSizeField.value &&
           h.width == WidthField.value && h.height == HeightField.value &&
           h.bitsPerPixel == static_cast<int>(BitsPerPixelField.value) && h.compression == CompressionField.value;
}

// A fully transparent pixel is Empty whatever colour it hides; any other alpha is ignored and the
// colour decides.
std::uint8_t kindOf(const Rgba& p) { return p.a == 0 ? std::uint8_t{Empty} : nearestKind(p.r, p.g, p.b); }

// The decoded pixels as cells: the top row of the picture is row 3.
Grid gridOf(const MazePixels& pixels) {
    Grid grid{};
    // Pixels lie row after row: number 79 is x 1, y 1 (1 * 78 + 1) and lands in column 3, row 4.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            grid.at(FirstColumn + x, FirstRow + y) = kindOf(pixels[static_cast<std::size_t>(y * Width + x)]);
    return grid;
}

PictureRead decoded(std::span<const std::uint8_t> bytes, const PictureType& type) {
    PictureRead read{type, std::nullopt, {}};
    MazePixels pixels;
    // Whatever is not PNG goes to the BMP decoder, so callers must turn away None first. An empty
    // error text means success, and only then are the pixels used.
    read.error = type.format == PictureFormat::Png ? decodePng(bytes, pixels) : decodeBmp(bytes, pixels);
    if (read.error.empty()) read.grid = gridOf(pixels);
    return read;
}
}  // namespace

std::string sizeError(long long width, long long height) {
    // Two numbers of 20 characters make a text of 80, so the longest case fits with its end byte.
    char text[96];
    std::snprintf(text, sizeof text, "picture is %lld x %lld pixels, a maze is %d x %d", width, height, Width, Height);
    return text;
}

std::uint8_t nearestKind(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t best = Wall;
    long bestDistance = -1;
    for (std::uint8_t kind = Wall; kind <= Goal; ++kind) {
        const Rgb c = pictureColour(kind);
        const long dr = r - c.r, dg = g - c.g, db = b - c.b;
        const long distance = dr * dr + dg * dg + db * db;
        // A negative distance marks that no kind has been measured yet; the strict comparison
        // keeps the earlier kind on a tie.
        if (bestDistance < 0 || distance < bestDistance) best = kind, bestDistance = distance;
    }
    return best;
}

PictureType pictureTypeOf(std::span<const std::uint8_t> bytes) {
    PictureType type;
    if (bytes.size() >= sizeof PngSignature && std::memcmp(bytes.data(), PngSignature, sizeof PngSignature) == 0) {
        type.format = PictureFormat::Png;
    } else if (const auto h = bmpHeaderOf(bytes)) {
        type.format = PictureFormat::Bmp;
        type.canonical = canonical(*h);
        type.bitsPerPixel = h->bitsPerPixel;
        type.compression = h->compression;
    }
    return type;
}

std::string pictureTypeName(const PictureType& type) {
    switch (type.format) {
    case PictureFormat::Png: return "PNG picture";
    case PictureFormat::Bmp: {
        const bool runs = type.compression == BmpRle8 || type.compression == BmpRle4;
        return std::to_string(type.bitsPerPixel) + "-bit " + (runs ? "RLE " : "") + "BMP picture";
    }
    case PictureFormat::None: break;
    }
    return "no picture";
}

PictureRead readPicture(std::span<const std::uint8_t> bytes) {
    const PictureType type = pictureTypeOf(bytes);
    // This route cannot fail: even a file cut short gives a full grid.
    if (type.format == PictureFormat::None || type.canonical) return {type, decodePicture(bytes), {}};
    return decoded(bytes, type);
}

PictureRead readPictureByColour(std::span<const std::uint8_t> bytes) {
    const PictureType type = pictureTypeOf(bytes);
    if (type.format == PictureFormat::None) return {type, std::nullopt, "not a BMP or PNG picture"};
    return decoded(bytes, type);
}

}  // namespace formats
