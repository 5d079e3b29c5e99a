// The console operations every screen of the program is drawn with.  They
// act on the one program-wide model and the installed backend.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "console/backend.h"
#include "console/screen.h"

namespace console {

// Program-wide console state.
Screen& model();
void installBackend(Backend* backend);   // nullptr detaches
// A fresh screen for a new run: blank cells, position (1, 1), colour 7,
// cursor shown.
void resetModel();

// ---- the operations a whole-maze redraw runs 1,482 times each --------------
// Inline, so that a redraw costs a few instructions a cell: the common case
// (a glyph short of the last column) is handled here, everything else by the
// general path in console.cpp, with the same result.  The benchmark's
// literal presenter sees every operation as a call through the linker, so
// its copy of the program is built with PLANSZOWNIK_CONSOLE_CALLS, which
// makes these three ordinary functions (console.cpp).
namespace detail {
extern Screen theScreen;
void putByte(std::uint8_t b);   // one byte of output, every case

inline void moveTo(int column, int row) {
    if (column < 1 || column > Columns || row < 1 || row > Rows) return;
    theScreen.column = column;
    theScreen.row = row;
}

inline void colour(int colour) { theScreen.colour = static_cast<std::uint8_t>(colour & 15); }

inline void write(char ch) {
    const auto b = static_cast<std::uint8_t>(ch);
    Screen& s = theScreen;
    // Bytes above 13 are never control bytes; short of column 80 the
    // position moves on without a wrap.  (Unsigned: the index needs no sign
    // extension.)
    const auto column = static_cast<unsigned>(s.column), row = static_cast<unsigned>(s.row);
    if (b > 13 && column < Columns) {
        s.cells[(row - 1) * Columns + (column - 1)] = Cell{b, s.colour};
        s.column = static_cast<int>(column + 1);
        return;
    }
    putByte(b);
}
}  // namespace detail

#ifndef PLANSZOWNIK_CONSOLE_CALLS
inline void gotoXY(int column, int row) { detail::moveTo(column, row); }
inline void setTextColor(int colour) { detail::colour(colour); }
inline void writeText(char ch) { detail::write(ch); }
#else
void gotoXY(int column, int row);
void setTextColor(int colour);
void writeText(char ch);
#endif

void clearScreen();
void writeText(std::string_view text);
void writeText(long number);
inline void writeText(int number) { writeText(static_cast<long>(number)); }
void writeLine(std::string_view text = {});
std::uint8_t readKey();
// Like readKey, but a mouse report comes back too (the editor's input).
Input readInput();
// The editor has the mouse from its first screen until the save dialogue.
void setMouseReporting(bool on);
std::string readLine(int maximum);
long readNumber();   // by the rule of formats/typed_number.h
void showCursor();
void hideCursor();
void sound(int hertz);
void noSound();
void delay(int milliseconds);

// Present the model before a file operation that may wait: no frame is held
// back for a slow line, since no key wait follows to send it.
void presentNow();

}  // namespace console
