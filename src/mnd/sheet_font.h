// A small built-in bitmap font for the labels of the contact sheet: 5 x 9
// pixel glyphs for the printable ASCII characters, 7 rows down to the
// baseline and 2 below it for descenders.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "mnd/image.h"

namespace mnd {

constexpr int GlyphWidth = 5, GlyphHeight = 9;
constexpr int GlyphBaseline = 7;  // rows above the baseline; the rest are descenders
constexpr int GlyphAdvance = GlyphWidth + 1;  // one blank column between glyphs

// The rows of a character's glyph, top first; bit 4 is the leftmost
// pixel.  Characters outside ' '..'~' show as '?'.
const std::array<std::uint8_t, GlyphHeight>& glyphOf(char c);

// Draw `text` with its top-left corner at (x, y), every font pixel
// `scale` x `scale`, in palette index `ink`; what falls outside the image
// is left out.
void drawText(Image& image, int x, int y, std::string_view text, int scale, std::uint8_t ink);

}  // namespace mnd
