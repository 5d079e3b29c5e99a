#include "mnd/image.h"

#include <algorithm>

namespace mnd {

Image mazeImage(const formats::Grid& grid, int scale) {
    Image image(formats::Width * scale, formats::Height * scale, SheetBackground);
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
        // One pixel row of this maze row, then copies of it.
        std::uint8_t* first = &image.at(0, (r - formats::FirstRow) * scale);
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
            std::fill_n(first + (c - formats::FirstColumn) * scale, scale, grid.at(c, r));
        for (int k = 1; k < scale; ++k) std::copy_n(first, image.width, first + static_cast<std::size_t>(k) * image.width);
    }
    return image;
}

void paste(Image& image, const Image& part, int x, int y) {
    for (int row = 0; row < part.height; ++row)
        std::copy_n(part.pixels.begin() + static_cast<std::ptrdiff_t>(row) * part.width, part.width,
                    image.pixels.begin() + (static_cast<std::ptrdiff_t>(y) + row) * image.width + x);
}

}  // namespace mnd
