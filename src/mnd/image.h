// The preview images of mnd png: palette images in the picture colours.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "formats/cells.h"
#include "formats/kind_look.h"

namespace mnd {

// The palette: each kind's index is its code and its colour the one the
// maze picture gives it; index 0 is the contact sheet's background.
constexpr std::uint8_t SheetBackground = 0;
constexpr std::uint8_t LabelInk = formats::Wall;  // black
constexpr std::array<formats::Rgb, 6> Palette = [] {
    std::array<formats::Rgb, 6> p{};
    p[SheetBackground] = {192, 192, 192};  // light grey
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) p[kind] = formats::pictureColour(kind);
    return p;
}();

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // palette indexes, row by row from the top
    Image() = default;
    Image(int w, int h, std::uint8_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr int MaxScale = 64;   // 4992 x 1216 pixels per maze

// The maze with every cell `scale` x `scale` pixels: 78 * scale x 19 * scale.
Image mazeImage(const formats::Grid& grid, int scale);

// The same pixels drawn into `image` with their top-left corner at (x, y),
// which leaves room for all of them.
void drawMaze(Image& image, const formats::Grid& grid, int scale, int x, int y);

}  // namespace mnd
