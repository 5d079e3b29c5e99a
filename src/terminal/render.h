// Presenting the console model on a real terminal.  The renderer remembers
// what the terminal shows and sends only the differences, as bytes for a
// terminal that understands the usual ANSI/xterm control sequences.  A
// terminal of 24 rows shows the model folded: one blank row left out (fold.h).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "formats/cp437.h"
#include "terminal/model.h"

namespace terminal {

// The terminal's own modes back: colours reset, autowrap on, cursor shape
// default and cursor shown.  A constant, so signal handlers can send it too;
// the one place every way of ending gives the terminal back from.
const char* terminalModesBack(bool linuxConsole);

class Renderer {
public:
    // linuxConsole: the Linux console's bold-for-bright colours and cursor
    // shapes.  utf8: the terminal reads UTF-8; without it no byte >= 0x80 is
    // sent (the full block becomes a blank in reverse video, other glyphs
    // beyond ASCII "?").
    explicit Renderer(bool linuxConsole = false, bool utf8 = true) : linuxConsole_(linuxConsole), utf8_(utf8) {}
    // The terminal's height: 24 rows show the model folded, 25 or more show
    // it as it is.  A change repaints with the next frame.
    void setRows(int rows);
    // Model row that terminal row `terminalRow` shows as last presented, and
    // the terminal row of a model row (both the same row when not folded).
    int modelRow(int terminalRow) const;
    int terminalRow(int modelRow) const;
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
    bool utf8_;
    int bells_ = 0;
    bool folded_ = false;       // a 24-row terminal: one model row left out
    int fold_ = 0;              // the model row left out as last drawn; 0 none

    // What the terminal is known to show.  known_ false: nothing is known
    // (before begin, after invalidate or end) and the next frame repaints.
    std::array<Cell, Columns * Rows> shown_{};
    bool known_ = false;
    // The terminal's cursor and the attributes text is drawn in next (what
    // the terminal's save-cursor keeps): all that drawing a span changes
    // besides the cells of its row.
    struct CursorState {
        int column = 0;         // 1-based; 0 = unknown
        int row = 0;
        int colour = -1;        // console colour text is drawn in; -1 = unknown
        bool bold = false;      // Linux console: bold (its bright colours) on
        bool reverse = false;   // reverse video on (full blocks without UTF-8)
    };
    CursorState cursor_;
    int cursorShown_ = -1;      // 1 shown, 0 hidden, -1 unknown
    bool shapeSent_ = false;    // thin-line cursor shape already set

    std::string present(const Screen& screen, bool ending);
    void assumeCleared();
    void placeCursor(std::string& out, const Screen& screen);

    // A frame's cells go through four steps (render.cpp): changed cells ->
    // spans -> order -> bytes.  A span is a run of changed cells in one row
    // that needs no more than one colour and video, drawn left to right in
    // one go.
    struct Span {
        int row, from, to;   // columns [from, to)
    };
    struct Frame;              // what the spans of one frame share
    std::vector<Span> spans_;  // kept between frames: no allocation per frame
    std::string scratch_;      // the order step's trial drawings
    void drawChanges(std::string& out, const Screen& screen);
    void findSpans(const Screen& screen);
    void orderSpans(Frame& frame);
    void writeSpan(std::string& out, Frame& frame, const Span& span);

    // The bytes of single cells, cursor moves and attributes.
    std::string_view glyph(std::uint8_t ch) const;
    // An other character's glyph: itself where the terminal shows it in one
    // cell, else "?".
    std::string_view otherGlyph(const Cell& cell);
    // Without UTF-8 the full block is a blank in reverse video.  (The Linux
    // console has no bright backgrounds: a block in a bright colour shows
    // there in its dark half; walls and the frame are light grey, which it
    // has.)  No other character's cell holds the block's byte.
    bool reversed(std::uint8_t ch) const { return !utf8_ && formats::reversedWithoutUtf8(ch); }
    void draw(std::string& out, const Cell& cell, int column, int row);
    void erase(std::string& out, int column, int row, char final, int count);
    void setColour(std::string& out, int colour, bool reverse);
    void plainVideo(std::string& out);
    void moveTo(std::string& out, int column, int row);
    int resendCost(int row, int from, int to) const;
    void resend(std::string& out, int row, int from, int to);

    // A 24-row terminal (render_fold.cpp).  The model as it shows there,
    // made with the first folded frame and kept: no allocation per frame.
    std::optional<Screen> foldedView_;
    void drawFolded(std::string& out, const Screen& screen, bool ending, bool cleared);
    void shiftRows(std::string& out, int oldFold, int newFold);
    void deleteLine(std::string& out, int row);
    void insertLine(std::string& out, int row);

    // The places of the table of other characters (characters typed
    // without a code page 437 glyph) as they stood when the terminal's cells
    // were drawn; a cell names its character by its place there.  Each
    // frame first brings it up to the screen's table, so the cells are
    // drawn from it.  Two tables with one stamp hold the same places (a
    // copy keeps its table's stamp, a place given makes a new one), so only
    // another stamp (the table grown, or another one) needs a look.  (With
    // stamp 0, no cell names a place.)
    std::vector<char32_t> shownOthers_;
    std::uint64_t shownStamp_ = 0;   // of the table shownOthers_ copies
    std::string otherGlyph_;         // the UTF-8 of the last other character drawn
    void takeOtherCharacters(const Screen& screen) {
        if (screen.others.stamp() != shownStamp_) [[unlikely]] compareOthers(screen);
    }
    void compareOthers(const Screen& screen);
};

}  // namespace terminal
