// PNG files of palette images, in memory (libpng).
#pragma once
#include <cstdint>
#include <vector>

#include "mnd/image.h"

namespace mnd {

// The PNG file of `image`, an 8-bit palette image with the mnd palette.
std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace mnd
