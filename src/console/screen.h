// The console model: an 80 x 25 text screen of (byte, colour) cells with one
// output position, one current colour and a text cursor that is shown or not.
// Everything the program draws lands here first; the terminal backend shows
// the model on the real terminal.
#pragma once
#include <array>
#include <cstdint>

#include "formats/colours.h"

namespace console {

constexpr int Columns = 80;
constexpr int Rows = 25;

struct Cell {
    std::uint8_t ch = ' ';                 // code page 437 byte
    std::uint8_t colour = formats::Grey;   // foreground 0..15, background always black
    bool operator==(const Cell&) const = default;
};

struct Screen {
    std::array<Cell, Columns * Rows> cells{};
    int column = 1;               // output position, 1-based
    int row = 1;
    std::uint8_t colour = formats::Grey;   // current colour
    bool cursorVisible = true;    // text cursor shown at the output position
    unsigned long scrolls = 0;    // how often the screen has scrolled up

    Cell& at(int c, int r) { return cells[(r - 1) * Columns + (c - 1)]; }
    const Cell& at(int c, int r) const { return cells[(r - 1) * Columns + (c - 1)]; }
};

}  // namespace console
