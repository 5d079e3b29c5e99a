#include "mnd/png_encode.h"

#include <png.h>

#include <cstdio>

#include "mnd/diagnostics.h"

namespace mnd {

static_assert(PngRowLimit <= PNG_USER_HEIGHT_MAX, "libpng's own readers take every picture mnd makes");

namespace {
// Palette images of large flat areas: no row filters (a palette image gains
// nothing from them), deflate at zlib's default level.
constexpr int CompressionLevel = 6;
}  // namespace

// What libpng calls back.  Its errors arrive by longjmp to the setjmp of
// the PngWriter call under way, which must not cross C++ frames with
// destructors: the callbacks hold none, and each PngWriter call that sets
// the jump holds nothing but calls into libpng.
struct PngCallbacks {
    static void onError(png_structp png, png_const_charp message) {
        auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
        std::snprintf(writer->error_, sizeof writer->error_, "%s", message);
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}
    static void writeBytes(png_structp png, png_bytep data, png_size_t length) {
        auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
        if (!writer->out_.write({data, length})) png_error(png, "the output failed");
    }
    static void flushNothing(png_structp) {}
};

PngWriter::PngWriter(OutputStream& out, int width, int height) : out_(out) {
    if (start(width, height)) ok_ = true;
    else failed();
}

PngWriter::~PngWriter() { png_destroy_write_struct(&png_, &info_); }

bool PngWriter::failed() {
    // The output has said what went wrong with it; anything else is said here.
    if (!out_.failed()) reportFileError(out_.path(), std::string("PNG: ") + error_);
    out_.drop();
    ok_ = false;
    return false;
}

bool PngWriter::start(int width, int height) {
    std::snprintf(error_, sizeof error_, "%s", "out of memory");  // what a missing struct means
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, PngCallbacks::onError, PngCallbacks::onWarning);
    if (png_ == nullptr) return false;
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_write_fn(png_, this, PngCallbacks::writeBytes, PngCallbacks::flushNothing);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[Palette.size()];
    for (std::size_t i = 0; i < Palette.size(); ++i) colours[i] = {Palette[i].r, Palette[i].g, Palette[i].b};
    png_set_PLTE(png_, info_, colours, static_cast<int>(Palette.size()));
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png_, CompressionLevel);
    png_write_info(png_, info_);
    return true;
}

bool PngWriter::rows(const Image& band) {
    if (setjmp(png_jmpbuf(png_))) return false;
    for (int y = 0; y < band.height; ++y)
        png_write_row(png_, band.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(band.width));
    return true;
}

bool PngWriter::end() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_end(png_, nullptr);
    return true;
}

bool PngWriter::write(const Image& band) { return ok_ && (rows(band) || failed()); }

bool PngWriter::finish() { return ok_ && (end() || failed()); }

}  // namespace mnd
