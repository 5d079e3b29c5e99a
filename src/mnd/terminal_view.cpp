#include "mnd/terminal_view.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace mnd {

namespace {
// How the editor draws each kind, by kind code: the character (a wall is
// the full block, code page 437 byte 219) and the SGR code of its console
// colour (light grey 7, light blue 9, yellow 14, light red 12); 0 where
// the editor sets no colour (an empty cell is a blank).
struct Look {
    const char* utf8;
    const char* cp437;
    int sgr;
};
constexpr Look Looks[] = {
    {" ", " ", 0},          // (no kind)
    {"\xE2\x96\x88", "\xDB", 37},  // Wall: U+2588 in UTF-8
    {" ", " ", 0},          // Empty
    {"o", "o", 94},         // Player
    {".", ".", 93},         // Obstacle
    {"M", "M", 91},         // Goal
};
constexpr const char* LineStart = "\x1b[0;40m";  // black background, as the editor's screen
constexpr const char* LineEnd = "\x1b[0m\n";
}  // namespace

std::string terminalView(const formats::Grid& grid, bool utf8) {
    std::string out;
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
        out += LineStart;
        int colour = 0;
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c) {
            const Look& look = Looks[grid.at(c, r)];
            if (look.sgr != 0 && look.sgr != colour) {
                out += "\x1b[" + std::to_string(look.sgr) + "m";
                colour = look.sgr;
            }
            out += utf8 ? look.utf8 : look.cp437;
        }
        out += LineEnd;
    }
    return out;
}

bool terminalTakesUtf8() {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

}  // namespace mnd
