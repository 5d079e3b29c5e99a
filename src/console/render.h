// Presenting the console model on a real terminal.  The renderer remembers
// what the terminal shows and sends only the differences, as bytes for a
// terminal that understands the usual ANSI/xterm control sequences.
#pragma once
#include <array>
#include <string>
#include "console/screen.h"

namespace console {

class Renderer {
public:
    explicit Renderer(bool linuxConsole = false) : linuxConsole_(linuxConsole) {}
    // Bytes that take the terminal over: autowrap off, black background,
    // cleared, cursor hidden.  After this the terminal shows a blank model.
    std::string begin();
    // Bytes that bring the terminal from what it shows to `screen`.
    std::string frame(const Screen& screen);
    // Bytes for the end: the last frame, then the terminal's own modes back
    // (colours reset, autowrap on, cursor shape default and visible), the
    // cursor left at the output position.
    std::string end(const Screen& screen);
    // The terminal's contents are unknown (resize, continue after a stop):
    // the next frame repaints everything.
    void invalidate();
    // A bell rings with the next frame.
    void bell() { ++bells_; }

private:
    bool linuxConsole_;
    int bells_ = 0;

    // What the terminal is known to show.  known_ false: nothing is known
    // (before begin, after invalidate or end) and the next frame repaints.
    std::array<Cell, Columns * Rows> shown_{};
    bool known_ = false;
    int cursorColumn_ = 0;      // terminal cursor, 1-based; 0 = unknown
    int cursorRow_ = 0;
    int colour_ = -1;           // console colour text is drawn in; -1 = unknown
    bool bold_ = false;         // Linux console: bold (its bright colours) on
    int cursorShown_ = -1;      // 1 shown, 0 hidden, -1 unknown
    bool shapeSent_ = false;    // thin-line cursor shape already set

    void assumeCleared();
    void moveTo(std::string& out, int column, int row);
    void setColour(std::string& out, int colour);
    int resendCost(int row, int from, int to) const;
    void resend(std::string& out, int row, int from, int to);
    void draw(std::string& out, const Cell& cell, int column, int row);
    void drawCells(std::string& out, const Screen& screen);
    void placeCursor(std::string& out, const Screen& screen);
};

}  // namespace console
