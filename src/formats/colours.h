// The sixteen console colours by their PC numbers (text is drawn in one of
// them on a black background), and the code a terminal takes for each.
// Every screen names its colours from here.
#pragma once
#include <array>

namespace formats {

enum Colour : int {
    Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, Grey = 7,
    DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
    LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15,
};

// The SGR foreground code of each console colour.  Console numbers are not
// in ANSI order (1 is blue, 4 is red); the bright half uses 90..97, and
// the dark half of each bright colour's code, [colour & 7], is 30..37.
constexpr std::array<int, 16> ForegroundSgr = {30, 34, 32, 36, 31, 35, 33, 37,
                                               90, 94, 92, 96, 91, 95, 93, 97};

}  // namespace formats
