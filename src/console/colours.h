// The sixteen console colours by their PC numbers (text is drawn in one of
// them on a black background).  Every screen names its colours from here.
#pragma once

namespace console {

enum Colour : int {
    Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, Grey = 7,
    DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
    LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15,
};

}  // namespace console
