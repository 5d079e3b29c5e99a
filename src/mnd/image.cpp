/*
 * Draws a maze as blocks of palette indexes: mazeImage sizes an image to fit exactly and has
 * drawMaze fill it from (0, 0).
 */
#include "mnd/image.h"

#include <algorithm>

namespace mnd {

Image mazeImage(const formats::Grid& grid, int scale) {
    Image image(formats::Width * scale, formats::Height * scale, SheetBackground);
    drawMaze(image, grid, scale, 0, 0);
    return image;
}

void drawMaze(Image& image, const formats::Grid& grid, int scale, int x, int y) {
    const int width = formats::Width * scale;
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
        // One pixel row of this maze row, then copies of it.
        std::uint8_t* first = &image.at(x, y + (r - formats::FirstRow) * scale);
        // At scale 4 the third cell fills pixels 8 to 11.
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
            std::fill_n(first + (c - formats::FirstColumn) * scale, scale, grid.at(c, r));
        // Rows lie image.width apart, which may exceed this maze's width.
        for (int k = 1; k < scale; ++k) std::copy_n(first, width, first + static_cast<std::ptrdiff_t>(k) * image.width);
    }
}

}  // namespace mnd
