// Code page 437: the glyph each byte shows on a PC text screen, as UTF-8 for
// today's terminals, and as near as plain ASCII comes for the others.
#pragma once
#include <cstdint>
#include <string_view>

namespace formats {

// The UTF-8 text of byte `b`'s glyph (one code point, 1..3 bytes).  The
// blanks (blankGlyph) show as a plain space.
std::string_view cp437ToUtf8(std::uint8_t b);

// A byte whose glyph shows only the black background, so its colour does not
// matter: the blank, byte 0 and the no-break space 255.
constexpr bool blankGlyph(std::uint8_t b) { return b == ' ' || b == 0 || b == 255; }

// The byte 1..255 whose glyph is the character `c` (255 for the no-break
// space), or -1 when code page 437 has no glyph for it.
int cp437ByteOf(char32_t c);

// The full block, the one glyph that fills its whole cell.
constexpr std::uint8_t FullBlock = 219;

// On a terminal that is not in UTF-8 the full block is a blank in reverse
// video, so it still fills its cell in its colour.
constexpr bool reversedWithoutUtf8(std::uint8_t b) { return b == FullBlock; }

// Byte `b` for a terminal that is not in UTF-8: printable ASCII as itself,
// the blanks and the full block as a space (see reversedWithoutUtf8), every
// other glyph as "?".
constexpr char cp437ToAscii(std::uint8_t b) {
    if (blankGlyph(b) || reversedWithoutUtf8(b)) return ' ';
    return b >= 32 && b < 127 ? static_cast<char>(b) : '?';
}

}  // namespace formats
