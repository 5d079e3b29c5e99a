// Which typed characters a UTF-8 terminal surely shows in one cell.
#pragma once

namespace terminal {

// True for the printable characters of the alphabets and symbol blocks that
// every terminal draws one cell wide (Latin with its accented letters,
// Greek, Cyrillic, punctuation, currency, arrows, box drawing and the
// like).  False for control and formatting characters, combining marks,
// the wide characters of East Asian scripts and emoji, and whatever else a
// terminal may draw in no cell, in two, or elsewhere than typed (right to
// left scripts): such a character shows as "?" so the screen keeps its
// places.
bool showsInOneCell(char32_t c);

}  // namespace terminal
