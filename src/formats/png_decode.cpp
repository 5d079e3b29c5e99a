// PNG pictures of any colour type, bit depth and interlacing, decoded from
// memory by libpng into 8-bit RGBA.  libpng reports an error by a long jump
// back into readPng, so nothing there owns memory or has a destructor to
// run: the rows are the caller's fixed-size pixels, the reason a fixed-size
// array.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "formats/picture_decoders.h"

namespace formats {

namespace {
constexpr std::size_t RowBytes = Width * sizeof(Rgba);  // 78 RGBA pixels

static_assert(sizeof(Rgba) == 4, "a pixel must be the 4 bytes libpng writes");

// Metadata chunks that may be large and say nothing about the pixels: never
// decompressed or kept.
constexpr png_byte IgnoredChunks[] = "iCCP\0zTXt\0iTXt\0tEXt\0eXIf\0sPLT\0hIST\0";
constexpr int IgnoredChunkCount = 7;
// The most any one chunk libpng keeps may take, decompressed.
constexpr png_alloc_size_t ChunkMemoryMax = 1 << 20;

// The header chunk: its length and name after the 8-byte signature, then
// width and height, big-endian.
constexpr std::size_t IhdrNameAt = 12;
constexpr std::size_t IhdrEnd = IhdrNameAt + 12;

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

struct Reading {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::jmp_buf back;
    char reason[200] = "";
};

Reading& readingOf(png_structp png) { return *static_cast<Reading*>(png_get_io_ptr(png)); }

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    Reading& r = *static_cast<Reading*>(png_get_error_ptr(png));
    std::snprintf(r.reason, sizeof r.reason, "%s", message);
    std::longjmp(r.back, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep into, png_size_t length) {
    Reading& r = readingOf(png);
    if (length > r.bytes.size() - r.at) png_error(png, "the file ends inside the picture data");
    std::memcpy(into, r.bytes.data() + r.at, length);
    r.at += length;
}

// Whatever the colour type and depth: 8 bits per channel, red, green, blue,
// alpha (opaque where the picture has none).
void askForRgba(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (!alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The decoding proper; false with the reason in `r` when libpng failed.
// The picture's size is checked from its header, before any row is read.
bool readPng(Reading& r, png_structp png, png_infop info, MazePixels& out, bool& wrongSize) {
    if (setjmp(r.back)) return false;
    png_set_read_fn(png, &r, readFromMemory);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, IgnoredChunkCount);
    png_set_chunk_malloc_max(png, ChunkMemoryMax);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != Width || png_get_image_height(png, info) != Height) {
        wrongSize = true;
        return false;
    }
    askForRgba(png, info);
    if (png_get_rowbytes(png, info) != RowBytes) png_error(png, "unexpected row layout");
    png_bytep rows[Height];
    for (int y = 0; y < Height; ++y) rows[y] = reinterpret_cast<png_bytep>(&out[static_cast<std::size_t>(y) * Width]);
    png_read_image(png, rows);
    return true;
}
}  // namespace

std::string decodePng(std::span<const std::uint8_t> bytes, MazePixels& out) {
    // The size, straight from the header chunk that must come first, so a
    // picture of the wrong size is refused before libpng reads anything.
    if (bytes.size() >= IhdrEnd && std::memcmp(bytes.data() + IhdrNameAt, "IHDR", 4) == 0) {
        const long long width = be32(bytes, IhdrNameAt + 4), height = be32(bytes, IhdrNameAt + 8);
        if (width != Width || height != Height) return sizeError(width, height);
    }
    Reading r;
    r.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (!png) return "the PNG decoder could not start";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "the PNG decoder could not start";
    }
    bool wrongSize = false;
    const bool read = readPng(r, png, info, out, wrongSize);
    const long long width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    if (wrongSize) return sizeError(width, height);
    if (!read) return std::string("the PNG data does not decode: ") + r.reason;
    return {};
}

}  // namespace formats
