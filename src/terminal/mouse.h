// Mouse reports: what a terminal sends when a button is pressed, moved with
// or released, once the program has asked for button-event tracking.  Two
// encodings arrive: SGR (ESC [ < b ; x ; y M, or m for a release) and the
// older one (ESC [ M and three bytes, each value plus 32).
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "terminal/model.h"

namespace terminal {

// The SGR form from the bytes between "<" and the final byte ("b;x;y");
// nothing when they are not three numbers or a position is 0.
std::optional<MouseReport> decodeSgrMouse(std::span<const std::uint8_t> params, bool release);
// The old form from its three bytes after ESC [ M.
std::optional<MouseReport> decodeX10Mouse(std::uint8_t b, std::uint8_t x, std::uint8_t y);

// The modes that switch reporting on (button-event tracking, 1002, in the
// SGR encoding, 1006) and off again.
constexpr char MouseReportingOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char MouseReportingOff[] = "\x1b[?1006l\x1b[?1002l";

}  // namespace terminal
