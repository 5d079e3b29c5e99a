#include "terminal/character_width.h"

#include <algorithm>

#include "formats/cp437.h"

namespace terminal {

namespace {

struct Range {
    char32_t first, last;
};

// Blocks, or the assigned parts of them, whose every character is printable,
// spacing, written left to right and one cell wide; in order.
constexpr Range OneCell[] = {
    {0x00A1, 0x00AC},   // Latin-1 punctuation (the soft hyphen after it is formatting)
    {0x00AE, 0x02FF},   // Latin-1 letters, Latin Extended-A and -B, IPA, spacing modifiers
    {0x0370, 0x0377},   // Greek
    {0x037A, 0x037F},
    {0x0384, 0x038A},
    {0x038C, 0x038C},
    {0x038E, 0x03A1},
    {0x03A3, 0x03FF},
    {0x0400, 0x0482},   // Cyrillic (its combining marks left out)
    {0x048A, 0x052F},
    {0x0531, 0x0556},   // Armenian
    {0x0559, 0x058A},
    {0x10A0, 0x10C5},   // Georgian
    {0x10D0, 0x10FF},
    {0x1E00, 0x1EFF},   // Latin Extended Additional
    {0x2010, 0x2027},   // dashes, quotation marks, bullets, ellipsis
    {0x2030, 0x205E},   // per mille, primes and other punctuation
    {0x2070, 0x2071},   // superscripts and subscripts
    {0x2074, 0x208E},
    {0x2090, 0x209C},
    {0x20A0, 0x20C0},   // currency signs
    {0x2100, 0x2189},   // letterlike symbols, number forms
    {0x2190, 0x22FF},   // arrows, mathematical operators
    {0x2500, 0x25FC},   // box drawing, blocks, geometric shapes
};

}  // namespace

bool showsInOneCell(char32_t c) {
    if (formats::cp437ByteOf(c) > 0 && c >= 0x80) return true;   // every glyph of the PC screen
    const Range* at = std::lower_bound(std::begin(OneCell), std::end(OneCell), c,
                                       [](const Range& r, char32_t v) { return r.last < v; });
    return at != std::end(OneCell) && at->first <= c;
}

}  // namespace terminal
