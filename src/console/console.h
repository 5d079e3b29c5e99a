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
// general path in console.cpp, with the same result.
//
// In a build made to watch the console (PLANSZOWNIK_WATCH_OPERATIONS, the
// benchmark's), every operation is also told to the backend
// (Backend::operation); every other build compiles neither the telling nor
// that entry of the backend, so the program is the same as without them.
#ifdef PLANSZOWNIK_WATCH_OPERATIONS
constexpr bool WatchOperations = true;
#else
constexpr bool WatchOperations = false;
#endif

namespace detail {
extern Screen theScreen;
void putByte(std::uint8_t b);                 // one byte of output, every case
void tell(Operation op, int a = 0, int b = 0);   // to the backend, if any (watched build)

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

// A place off the screen is no move.
inline void gotoXY(int column, int row) {
    if (column < 1 || column > Columns || row < 1 || row > Rows) return;
    detail::theScreen.column = column;
    detail::theScreen.row = row;
    if constexpr (WatchOperations) detail::tell(Operation::Move, column, row);
}

inline void setTextColor(int colour) {
    detail::theScreen.colour = static_cast<std::uint8_t>(colour & 15);
    if constexpr (WatchOperations) detail::tell(Operation::Colour, colour & 15);
}

inline void writeText(char ch) {
    detail::write(ch);
    if constexpr (WatchOperations) detail::tell(Operation::Write, static_cast<std::uint8_t>(ch));
}

void clearScreen();
void writeText(std::string_view text);
void writeText(long number);
inline void writeText(int number) { writeText(static_cast<long>(number)); }
void writeLine(std::string_view text = {});
// A typed character that code page 437 has no glyph for, in one cell at the
// output position, which then moves on as after any other glyph.
void writeOtherCharacter(char32_t character);
std::uint8_t readKey();
// Like readKey, with the character of a key typed as several bytes (the
// typed line's input).
Input readTypedKey();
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
