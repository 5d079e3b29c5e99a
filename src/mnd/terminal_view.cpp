#include "mnd/terminal_view.h"

#include <string_view>

#include "formats/colours.h"
#include "formats/cp437.h"
#include "formats/kind_look.h"
#include "formats/number_text.h"

namespace mnd {

namespace {
constexpr const char* LineStart = "\x1b[0;40m";  // black background, as the editor's screen
constexpr const char* LineEnd = "\x1b[0m\n";

// What the terminal is set to within a line.
struct Pen {
    int colour = formats::ColourInForce;
    bool reverse = false;
};

// The SGR sequence that takes `pen` to `look` (none when nothing changes):
// reverse video on for a full block without UTF-8 and off for anything
// else; a blank keeps the colour in force.
void changePen(std::string& out, Pen& pen, const formats::KindLook& look, bool utf8) {
    const bool reverse = !utf8 && formats::reversedWithoutUtf8(look.glyph);
    std::string codes;
    if (reverse != pen.reverse) {
        codes = reverse ? "7" : "27";
        pen.reverse = reverse;
    }
    if (look.colour != formats::ColourInForce && look.colour != pen.colour) {
        if (!codes.empty()) codes += ';';
        formats::appendDecimal(codes, formats::ForegroundSgr[look.colour]);
        pen.colour = look.colour;
    }
    if (!codes.empty()) out += "\x1b[" + codes + "m";
}
}  // namespace

std::string terminalView(const formats::Grid& grid, bool utf8) {
    std::string out;
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
        out += LineStart;
        Pen pen;
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c) {
            const formats::KindLook& look = formats::lookOf(grid.at(c, r));
            changePen(out, pen, look, utf8);
            if (utf8) out += formats::cp437ToUtf8(look.glyph);
            else out += formats::cp437ToAscii(look.glyph);
        }
        out += LineEnd;
    }
    return out;
}

}  // namespace mnd
