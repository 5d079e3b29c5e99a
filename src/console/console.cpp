// The console operations over the program-wide model.
#include "console/console.h"

#include <algorithm>
#include <cstdio>

namespace console {

namespace {
Screen theScreen;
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

// One byte of output at the output position.
void putByte(std::uint8_t b) {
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
        s.at(s.column, s.row) = Cell{b, s.colour};
        if (++s.column > Columns) {
            s.column = 1;
            lineFeed(s);
        }
    }
}
}  // namespace

Screen& model() { return theScreen; }
void installBackend(Backend* b) { theBackend = b; }
void resetModel() { theScreen = Screen{}; }

void present() {
    if (theBackend) theBackend->present(theScreen);
}

void clearScreen() {
    theScreen.cells.fill(Cell{' ', theScreen.colour});
    theScreen.column = 1;
    theScreen.row = 1;
}

void gotoXY(int column, int row) {
    if (column < 1 || column > Columns || row < 1 || row > Rows) return;
    theScreen.column = column;
    theScreen.row = row;
}

void setTextColor(int colour) {
    theScreen.colour = static_cast<std::uint8_t>(colour & 15);
}

void writeText(std::string_view text) {
    for (char c : text) putByte(static_cast<std::uint8_t>(c));
}

void writeText(char ch) { putByte(static_cast<std::uint8_t>(ch)); }

void writeText(long number) {
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", number);
    writeText(std::string_view(digits, static_cast<std::size_t>(n)));
}

void writeLine(std::string_view text) {
    writeText(text);
    putByte(13);
    putByte(10);
}

std::uint8_t readKey() {
    if (!theBackend->keyCodePending()) theBackend->present(theScreen);
    return theBackend->nextKeyCode();
}

void showCursor() {
    theScreen.cursorVisible = true;
}
void hideCursor() {
    theScreen.cursorVisible = false;
}

void sound(int hertz) { theBackend->startTone(hertz); }
void noSound() { theBackend->stopTone(); }
void delay(int milliseconds) {
    theBackend->present(theScreen);
    theBackend->wait(milliseconds);
}

}  // namespace console
