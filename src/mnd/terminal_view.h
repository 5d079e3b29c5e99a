// mnd show on a terminal: the maze drawn as the editor draws it, with the
// editor's glyphs and colours on black, without its frame or legend.
#pragma once
#include <string>

#include "formats/cells.h"

namespace mnd {

// 19 lines of 78 cells with colour sequences; `utf8` picks the full block
// for walls, else the terminal's own code page 437 byte.
std::string terminalView(const formats::Grid& grid, bool utf8);

// Does the terminal take UTF-8 (by the locale's character set)?
bool terminalTakesUtf8();

}  // namespace mnd
