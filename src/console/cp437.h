// Code page 437: the glyph each byte shows on a PC text screen, as UTF-8 for
// today's terminals.
#pragma once
#include <cstdint>
#include <string_view>

namespace console {

// The UTF-8 text of byte `b`'s glyph (one code point, 1..3 bytes).  Byte 0
// and byte 255 (the no-break space) show as a plain space.
std::string_view cp437ToUtf8(std::uint8_t b);

}  // namespace console
