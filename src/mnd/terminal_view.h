// mnd show on a terminal: the maze drawn as the editor draws it, with the
// editor's glyphs and colours on black, without its frame or legend.
#pragma once
#include <string>

#include "formats/cells.h"

namespace mnd {

// 19 lines of 78 cells with colour sequences, each cell as the editor's
// terminal shows it: in UTF-8 when `utf8`, else in plain ASCII with the
// walls' full blocks as blanks in reverse video.
std::string terminalView(const formats::Grid& grid, bool utf8);

}  // namespace mnd
