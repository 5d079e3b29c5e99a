// PNG files of palette images with the mnd palette (libpng), written row
// by row into an output as they are made.
#pragma once
#include <cstdint>
#include <span>

#include "mnd/image.h"
#include "mnd/output_file.h"

struct png_struct_def;
struct png_info_def;

namespace mnd {

// The most rows a PNG file of mnd may have: what libpng's readers take by
// default, so that every picture mnd makes opens in the common tools.
constexpr int PngRowLimit = 1000000;

// One PNG file of `width` x `height` 8-bit palette pixels, its rows handed
// over top first.  Every call gives false once anything failed: the output
// has reported its own failure, any other ("out of memory", libpng's
// refusal) is reported against the output's name.
class PngWriter {
public:
    PngWriter(OutputStream& out, int width, int height);
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter();

    // The rows of `band`, whose width is the picture's, below those before.
    bool write(const Image& band);
    // The end of the file, once every row is written.
    bool finish();

private:
    bool start(int width, int height);
    bool rows(const Image& band);
    bool end();
    bool failed();

    OutputStream& out_;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    bool ok_ = false;
    char error_[128] = "";  // libpng's message, kept without allocating

    friend struct PngCallbacks;
};

}  // namespace mnd
