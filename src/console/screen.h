// The console model: an 80 x 25 text screen of (byte, colour) cells with one
// output position, one current colour and a text cursor that is shown or not.
// Everything the program draws lands here first; the terminal backend shows
// the model on the real terminal.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "formats/colours.h"

namespace console {

constexpr int Columns = 80;
constexpr int Rows = 25;

// A cell shows a code page 437 byte, or a character typed into a line that
// code page 437 has no glyph for (an other character).  Such a character is
// kept in the screen's table of other characters, and its cell holds the
// place in the table: the low four bits of `colour` are the colour as ever,
// the high four bits the table's page (1..8; 0 for a code page 437 byte)
// and `ch` the place within that page.  A cell equal to another shows the
// same, and no place within a page is one of the blank bytes (0, 32, 255)
// or the full block (219), so a cell's byte alone still tells a blank and
// the block that a terminal without UTF-8 draws in reverse video.
struct Cell {
    std::uint8_t ch = ' ';      // code page 437 byte, or the place of an other character
    std::uint8_t colour = formats::Grey; // foreground 0..15, background always black; other characters: + page * 16
    bool operator==(const Cell&) const = default;
};

constexpr std::uint8_t ColourBits = 15;   // of Cell::colour, the colour
constexpr bool isOtherCharacter(const Cell& cell) { return cell.colour > ColourBits; }

// The characters the screen shows that code page 437 has no glyph for, each
// given its place the first time it is written and keeping it for the run,
// so a cell that names a place always names the same character.
class OtherCharacters {
public:
    static constexpr int PlacesPerPage = 252;   // bytes 1..254 but the blank 32 and the block 219
    static constexpr int Pages = 8;
    static constexpr int Capacity = PlacesPerPage * Pages;

    // The cell that shows `c` in `colour`; a cell showing "?" when the
    // table is full.
    Cell cellFor(char32_t c, std::uint8_t colour) {
        int place = placeFor(c);
        if (place < 0) return Cell{'?', colour};
        int byte = place % PlacesPerPage + 1;
        if (byte >= 32) ++byte;
        if (byte >= 219) ++byte;
        return Cell{static_cast<std::uint8_t>(byte),
                    static_cast<std::uint8_t>((colour & ColourBits) | (place / PlacesPerPage + 1) << 4)};
    }
    // The character an other character's cell shows.
    char32_t of(const Cell& cell) const { return places_[placeOf(cell)]; }
    // The place an other character's cell names, in places().
    static std::size_t placeOf(const Cell& cell) {
        const int inPage = cell.ch - 1 - (cell.ch > 32) - (cell.ch > 219);
        return static_cast<std::size_t>(((cell.colour >> 4) - 1) * PlacesPerPage + inPage);
    }
    OtherCharacters() = default;
    // A copy holds what its table holds, and so keeps its stamp.  No move:
    // a table moved from would keep its stamp without its places (a move
    // copies).
    OtherCharacters(const OtherCharacters&) = default;
    OtherCharacters& operator=(const OtherCharacters&) = default;

    const std::vector<char32_t>& places() const { return places_; }
    // Changes whenever a place is given, to a number no table has had: two
    // tables with one stamp hold the same places (0: every empty table).
    std::uint64_t stamp() const { return stamp_; }

private:
    int placeFor(char32_t c) {
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (places_[i] == c) return static_cast<int>(i);
        if (places_.size() == Capacity) return -1;
        places_.push_back(c);
        stamp_ = ++lastStamp;
        return static_cast<int>(places_.size() - 1);
    }
    std::vector<char32_t> places_;
    std::uint64_t stamp_ = 0;
    static inline std::uint64_t lastStamp = 0;
};

struct Screen {
    std::array<Cell, Columns * Rows> cells{};
    int column = 1;               // output position, 1-based
    int row = 1;
    std::uint8_t colour = formats::Grey;   // current colour
    bool cursorVisible = true;    // text cursor shown at the output position
    unsigned long scrolls = 0;    // how often the screen has scrolled up
    OtherCharacters others;       // what its other characters' cells show

    Cell& at(int c, int r) { return cells[(r - 1) * Columns + (c - 1)]; }
    const Cell& at(int c, int r) const { return cells[(r - 1) * Columns + (c - 1)]; }
};

}  // namespace console
