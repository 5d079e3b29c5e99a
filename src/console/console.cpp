// The console operations over the program-wide model.
#include "console/console.h"

#include <algorithm>
#include <memory>
#include <new>

#include "formats/number_text.h"
#include "runtime/files.h"

namespace console {

namespace detail {
Screen theScreen;
}  // namespace detail

namespace {
using detail::theScreen;
Backend* theBackend = nullptr;

// Scroll the whole screen up one row; the new bottom row is blank.
void scrollUp(Screen& s) {
    std::copy(s.cells.begin() + Columns, s.cells.end(), s.cells.begin());
    std::fill(s.cells.end() - Columns, s.cells.end(), Cell{' ', s.colour});
    ++s.scrolls;
}

// Next row, column unchanged; below row 25 the screen scrolls.
void lineFeed(Screen& s) {
    if (s.row == Rows) scrollUp(s);
    else ++s.row;
}

// A glyph's cell at the output position, which moves on; past column 80 to
// the next row.
void putCell(Screen& s, Cell cell) {
    s.at(s.column, s.row) = cell;
    if (++s.column > Columns) {
        s.column = 1;
        lineFeed(s);
    }
}

}  // namespace

// One byte of output at the output position.
void detail::putByte(std::uint8_t b) {
    Screen& s = theScreen;
    switch (b) {
    case 7:  // bell
        if (theBackend) theBackend->bell();
        return;
    case 8:  // one column left, nothing erased
        if (s.column > 1) --s.column;
        return;
    case 10:  // next row
        lineFeed(s);
        return;
    case 13:  // column 1
        s.column = 1;
        return;
    default:
        putCell(s, Cell{b, s.colour});
    }
}

#ifdef PLANSZOWNIK_WATCH_OPERATIONS
void detail::tell(Operation op, int a, int b) {
    if (theBackend) theBackend->operation(op, a, b);
}
#endif

Screen& model() { return theScreen; }
void installBackend(Backend* b) {
    theBackend = b;
    // The terminal shows the model whenever a file operation may wait.
    runtime::setBeforeWaiting(b ? presentNow : nullptr);
}
// Made anew where it stands: no fresh screen built beside it and copied over.
void resetModel() {
    std::destroy_at(&theScreen);
    ::new (static_cast<void*>(&theScreen)) Screen;   // its members' own defaults, nothing zeroed first
}

void presentNow() {
    if (theBackend) theBackend->presentNow(theScreen);
}

void clearScreen() {
    theScreen.cells.fill(Cell{' ', theScreen.colour});
    theScreen.column = 1;
    theScreen.row = 1;
    if constexpr (WatchOperations) detail::tell(Operation::Clear);
}

void writeText(std::string_view text) {
    for (char c : text) writeText(c);
}

void writeText(long number) {
    char digits[formats::DecimalMax];
    writeText(std::string_view(digits, formats::putDecimal(digits, number)));
}

void writeLine(std::string_view text) {
    writeText(text);
    writeText('\r');
    writeText('\n');
}

void writeOtherCharacter(char32_t character) {
    putCell(theScreen, theScreen.others.cellFor(character, theScreen.colour));
}

std::uint8_t readKey() {
    if (!theBackend->keyCodePending()) theBackend->present(theScreen);
    return theBackend->nextKeyCode();
}

Input readTypedKey() {
    if (!theBackend->keyCodePending()) theBackend->present(theScreen);
    return theBackend->nextKey();
}

Input readInput() {
    if (!theBackend->inputPending()) theBackend->present(theScreen);
    return theBackend->nextInput();
}

void setMouseReporting(bool on) { theBackend->setMouseReporting(on); }

void showCursor() {
    theScreen.cursorVisible = true;
    if constexpr (WatchOperations) detail::tell(Operation::ShowCursor);
}
void hideCursor() {
    theScreen.cursorVisible = false;
    if constexpr (WatchOperations) detail::tell(Operation::HideCursor);
}

void sound(int hertz) { theBackend->startTone(hertz); }
void noSound() { theBackend->stopTone(); }
void delay(int milliseconds) {
    theBackend->present(theScreen);
    theBackend->wait(milliseconds);
}

}  // namespace console
