#include "terminal/render.h"

#include <algorithm>
#include <cstring>

#include "formats/colours.h"
#include "formats/cp437.h"
#include "terminal/fold.h"

namespace terminal {

namespace {

// The Linux console gets the dark half's code, 30..37, and bold for the
// bright half: bold shows there as the bright colour on every kernel, while
// 90..97 are not understood by older ones.
constexpr int linuxSgr(int colour) { return formats::ForegroundSgr[colour & 7]; }

// Autowrap off, attributes reset with a black background (which the erase
// then uses), cursor home, whole screen erased.
constexpr const char* TakeOver = "\x1b[?7l\x1b[0;40m\x1b[H\x1b[2J";
constexpr const char* HideCursor = "\x1b[?25l";
constexpr const char* ShowCursor = "\x1b[?25h";
constexpr const char* BarCursor = "\x1b[6 q";          // steady thin bar
constexpr const char* LinuxLineCursor = "\x1b[?2c";    // underline cursor
// Attributes reset, autowrap on, cursor shape default, cursor shown.
constexpr const char* ModesBack = "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h";
constexpr const char* LinuxModesBack = "\x1b[0m\x1b[?7h\x1b[?0c\x1b[?25h";
constexpr const char* EraseLine = "\x1b[K";            // cursor to end of row
constexpr const char* EraseBelow = "\x1b[J";           // cursor to end of screen
// A run of blanks over at least this many shown ink cells is erased with ECH
// (ESC [ n X: n characters from the cursor, which stays) instead of spaces.
constexpr int MinEraseRun = 5;

// Each byte's glyph for a terminal that is not in UTF-8, one character each.
constexpr std::array<char, 256> AsciiGlyphs = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = formats::cp437ToAscii(static_cast<std::uint8_t>(b));
    return t;
}();

// Decimal digits of a screen coordinate (1..80).
int digits(int n) { return n >= 10 ? 2 : 1; }

void appendNumber(std::string& out, int n) {
    if (n >= 10) out.push_back(static_cast<char>('0' + n / 10));
    out.push_back(static_cast<char>('0' + n % 10));
}

// ESC [ n final, with n left out when it is 1 (the default).
void appendCsi(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) appendNumber(out, n);
    out.push_back(final);
}

// Ways to reach a column on the cursor's row.
enum class Step { Stay, Forward, Resend, Back, Column, Return, ReturnResend };
struct Plan {
    int cost;
    Step step;
};

// Cells a gap re-send may cover: past this an explicit move is cheaper.
constexpr int MaxResend = 4;

}  // namespace

const char* terminalModesBack(bool linuxConsole) { return linuxConsole ? LinuxModesBack : ModesBack; }

std::string Renderer::begin() {
    std::string out = TakeOver;
    out += HideCursor;
    assumeCleared();
    cursorShown_ = 0;
    return out;
}

void Renderer::invalidate() { known_ = false; }

void Renderer::setRows(int rows) {
    const bool folded = rows < Rows;
    if (folded != folded_) known_ = false;
    folded_ = folded;
    fold_ = 0;
}

int Renderer::modelRow(int terminalRow) const { return modelRowFor(terminalRow, folded_ ? fold_ : 0); }
int Renderer::terminalRow(int modelRow) const { return terminalRowFor(modelRow, folded_ ? fold_ : 0); }

std::string_view Renderer::glyph(std::uint8_t ch) const {
    return utf8_ ? formats::cp437ToUtf8(ch) : std::string_view(&AsciiGlyphs[ch], 1);
}

// Without UTF-8 the full block is a blank in reverse video.  (The Linux
// console has no bright backgrounds: a block in a bright colour shows there
// in its dark half; walls and the frame are light grey, which it has.)
bool Renderer::reversed(std::uint8_t ch) const { return !utf8_ && formats::reversedWithoutUtf8(ch); }

// The state right after TakeOver: blank screen, cursor home, colour default.
void Renderer::assumeCleared() {
    shown_.fill(Cell{' ', formats::Grey});
    known_ = true;
    cursorColumn_ = 1;
    cursorRow_ = 1;
    colour_ = -1;
    bold_ = false;
    reverse_ = false;
    cursorShown_ = -1;
    shapeSent_ = false;
}

std::string Renderer::frame(const Screen& screen) { return present(screen, false); }

// `ending`: the last frame, after which the cursor is shown at the output
// position whatever the model says.
std::string Renderer::present(const Screen& screen, bool ending) {
    std::string out;
    if (bells_ > 0) {
        out.append(static_cast<std::size_t>(bells_), '\a');
        bells_ = 0;
    }
    const bool cleared = !known_;
    if (cleared) {
        out.reserve(16384);
        out += TakeOver;
        assumeCleared();
    }
    // Hide first, so the drawing below does not show the cursor travelling.
    if (!screen.cursorVisible && cursorShown_ != 0) {
        out += HideCursor;
        cursorShown_ = 0;
    }
    if (folded_) {
        drawFolded(out, screen, ending, cleared);
    } else {
        drawCells(out, screen);
        placeCursor(out, screen);
    }
    return out;
}

std::string Renderer::end(const Screen& screen) {
    std::string out = present(screen, true);
    // Text printed after the program continues at the output position.
    moveTo(out, std::clamp(screen.column, 1, Columns), terminalRow(std::clamp(screen.row, 1, Rows)));
    out += terminalModesBack(linuxConsole_);
    known_ = false;
    return out;
}

// ---- cells ---------------------------------------------------------------

// What the spans of one frame share: the model, and where its ink ends.
struct Renderer::Frame {
    const Screen& screen;
    int lastInk = -2;   // last non-blank model cell of the screen; -2 not yet known
    int lastInkOfScreen() {
        if (lastInk == -2) {
            lastInk = -1;
            for (int k = Columns * Rows - 1; k >= 0; --k)
                if (!blankGlyph(screen.cells[k].ch)) { lastInk = k; break; }
        }
        return lastInk;
    }
};

// The spans of the cells that look different, row by row.  Cells blank both
// on the terminal and in the model only take the model's colour.
void Renderer::collectSpans(const Screen& screen) {
    spans_.clear();
    const Cell* want = screen.cells.data();
    Cell* have = shown_.data();
    for (int row = 1; row <= Rows; ++row) {
        const int base = (row - 1) * Columns;
        if (std::memcmp(want + base, have + base, sizeof(Cell) * Columns) == 0) continue;
        int pen = -1;   // colour and video of the open span's ink; -1 none yet
        bool open = false;
        for (int col = 1; col <= Columns; ++col) {
            const int i = base + col - 1;
            const Cell& w = want[i];
            if (w == have[i] || (blankGlyph(w.ch) && blankGlyph(have[i].ch))) {
                have[i] = w;
                open = false;
                continue;
            }
            const int ink = blankGlyph(w.ch) ? -1 : (w.colour & 15) | (reversed(w.ch) ? 16 : 0);
            if (open && ink >= 0 && pen >= 0 && ink != pen) open = false;
            if (!open) {
                spans_.push_back({row, col, col});
                pen = -1;
                open = true;
            }
            if (ink >= 0) pen = ink;
            spans_.back().to = col + 1;
        }
    }
}

void Renderer::drawCells(std::string& out, const Screen& screen) {
    collectSpans(screen);
    if (spans_.empty()) return;
    if (out.capacity() < 512) out.reserve(512);
    Frame frame{screen};
    orderSpans(frame, screen);
    for (const Span& span : spans_) drawSpan(out, frame, span);
}

// The cells of one span that still differ, blanks erased where that takes
// fewer bytes than spaces.
void Renderer::drawSpan(std::string& out, Frame& frame, const Span& span) {
    constexpr int Total = Columns * Rows;
    const Cell* want = frame.screen.cells.data();
    Cell* have = shown_.data();
    // Counts non-blank shown cells in [from, to), stopping at 3.
    auto inkShown = [&](int from, int to) {
        int n = 0;
        for (int i = from; i < to && n < 3; ++i) n += !blankGlyph(have[i].ch);
        return n;
    };
    const int row = span.row;
    const int base = (row - 1) * Columns;
    int rowInk = -1;   // last non-blank model column of this row; -1 not yet known
    for (int col = span.from; col < span.to; ++col) {
        const int i = base + col - 1;
        const Cell& w = want[i];
        if (w == have[i]) continue;
        const bool blank = blankGlyph(w.ch);
        if (blank && blankGlyph(have[i].ch)) {   // both only black background
            have[i] = w;
            continue;
        }
        if (blank) {
            // Everything from here on is blank: one erase instead of
            // several spaces, when there are enough cells to clear.
            if (i > frame.lastInkOfScreen() && inkShown(i, Total) >= 3) {
                moveTo(out, col, row);
                plainVideo(out);
                out += EraseBelow;
                std::copy(want + i, want + Total, have + i);
                return;
            }
            if (rowInk < 0) {
                rowInk = 0;
                for (int k = Columns; k >= 1; --k)
                    if (!blankGlyph(want[base + k - 1].ch)) { rowInk = k; break; }
            }
            if (col > rowInk && inkShown(i, base + Columns) >= 3) {
                moveTo(out, col, row);
                plainVideo(out);
                out += EraseLine;
                std::copy(want + i, want + base + Columns, have + i);
                return;
            }
            // A run of blanks inside the row (the code view closing, a
            // line erased): one erase-characters for the whole run.
            int run = 1, inked = 1;
            while (col + run <= Columns && blankGlyph(want[i + run].ch)) inked += !blankGlyph(have[i + run++].ch);
            if (inked >= MinEraseRun) {
                moveTo(out, col, row);
                plainVideo(out);
                appendCsi(out, run, 'X');
                std::copy(want + i, want + i + run, have + i);
                col += run - 1;
                continue;
            }
        }
        draw(out, w, col, row);
    }
}

// ---- drawing order -----------------------------------------------------------

namespace {
// Up to ExactSpans spans every order is tried; up to ManySpans also nearest
// first (each time the span that costs least from where the last one left
// the cursor and colour); beyond that the spans go row by row.
constexpr int ExactSpans = 4;
constexpr int ManySpans = 12;
}  // namespace

// The order is found by drawing for real into a scratch string and taking
// back what a span changed: the cursor, colour and video, and the cells of
// its row (a span's erases reach no further; a frame whose last span could
// erase to the end of the screen keeps the order row by row).  So every
// order is measured by the very code that then draws it.
void Renderer::orderSpans(Frame& frame, const Screen& screen) {
    const int n = static_cast<int>(spans_.size());
    if (n < 2 || n > ManySpans) return;
    const Span& last = spans_.back();
    if ((last.row - 1) * Columns + (last.to - 1) - 1 > frame.lastInkOfScreen()) return;   // its last cell

    // What a span's drawing changes, to be put back.
    struct Saved {
        int column, row, colour;
        bool bold, reverse;
        Cell cells[Columns];
    };
    auto save = [&](Saved& s, int spanRow) {
        s.column = cursorColumn_;
        s.row = cursorRow_;
        s.colour = colour_;
        s.bold = bold_;
        s.reverse = reverse_;
        const Cell* cells = shown_.data() + (spanRow - 1) * Columns;
        std::copy(cells, cells + Columns, s.cells);
    };
    auto restore = [&](const Saved& s, int spanRow) {
        cursorColumn_ = s.column;
        cursorRow_ = s.row;
        colour_ = s.colour;
        bold_ = s.bold;
        reverse_ = s.reverse;
        std::copy(s.cells, s.cells + Columns, shown_.data() + (spanRow - 1) * Columns);
    };
    // Bytes of span k, drawn (until restored).
    auto step = [&](int k) {
        scratch_.clear();
        drawSpan(scratch_, frame, spans_[k]);
        return static_cast<int>(scratch_.size());
    };
    // Bytes of the cursor's last move, when it is shown.
    auto finish = [&]() {
        if (!screen.cursorVisible) return 0;
        const int column = cursorColumn_, row = cursorRow_;
        scratch_.clear();
        moveTo(scratch_, std::clamp(screen.column, 1, Columns), std::clamp(screen.row, 1, Rows));
        cursorColumn_ = column;
        cursorRow_ = row;
        return static_cast<int>(scratch_.size());
    };

    int order[ManySpans], best[ManySpans];
    Saved saved[ManySpans];
    // Row by row, as collected: the order to beat.
    int bestCost = 0;
    for (int d = 0; d < n; ++d) {
        order[d] = best[d] = d;
        save(saved[d], spans_[d].row);
        bestCost += step(d);
    }
    bestCost += finish();
    for (int d = n; d-- > 0;) restore(saved[d], spans_[d].row);

    bool used[ManySpans] = {};
    if (n <= ExactSpans) {
        // Every order, depth first, cut off where it cannot beat the best.
        auto search = [&](auto&& self, int depth, int cost) -> void {
            if (cost >= bestCost) return;
            if (depth == n) {
                cost += finish();
                if (cost < bestCost) {
                    bestCost = cost;
                    std::copy(order, order + n, best);
                }
                return;
            }
            for (int k = 0; k < n; ++k) {
                if (used[k]) continue;
                used[k] = true;
                order[depth] = k;
                save(saved[depth], spans_[k].row);
                const int c = step(k);
                self(self, depth + 1, cost + c);
                restore(saved[depth], spans_[k].row);
                used[k] = false;
            }
        };
        search(search, 0, 0);
    } else {
        // Nearest first.
        int cost = 0;
        for (int d = 0; d < n; ++d) {
            int pick = -1, pickCost = 0;
            for (int k = 0; k < n; ++k) {
                if (used[k]) continue;
                Saved trial;
                save(trial, spans_[k].row);
                const int c = step(k);
                restore(trial, spans_[k].row);
                if (pick < 0 || c < pickCost) {
                    pick = k;
                    pickCost = c;
                }
            }
            used[pick] = true;
            order[d] = pick;
            save(saved[d], spans_[pick].row);
            cost += step(pick);
        }
        cost += finish();
        for (int d = n; d-- > 0;) restore(saved[d], spans_[order[d]].row);
        if (cost < bestCost) {
            bestCost = cost;
            std::copy(order, order + n, best);
        }
    }
    Span sorted[ManySpans];
    for (int k = 0; k < n; ++k) sorted[k] = spans_[best[k]];
    std::copy(sorted, sorted + n, spans_.begin());
}

void Renderer::draw(std::string& out, const Cell& cell, int column, int row) {
    moveTo(out, column, row);
    if (!blankGlyph(cell.ch)) setColour(out, cell.colour & 15, reversed(cell.ch));
    else plainVideo(out);   // a blank in reverse video would show as a block
    out += glyph(cell.ch);   // blanks come out as a space
    shown_[(row - 1) * Columns + column - 1] = cell;
    // After the last column the cursor may wait for a wrap: its column is
    // not trusted, only its row (autowrap is off, so the row stays).
    cursorColumn_ = column < Columns ? column + 1 : 0;
}

void Renderer::setColour(std::string& out, int colour, bool reverse) {
    if (colour == colour_ && reverse == reverse_) return;
    out += "\x1b[";
    if (reverse != reverse_) {
        out += reverse ? "7" : "27";
        reverse_ = reverse;
        if (colour == colour_) {
            out.push_back('m');
            return;
        }
        out.push_back(';');
    }
    if (!linuxConsole_) {
        appendNumber(out, formats::ForegroundSgr[colour]);
    } else {
        const bool bright = colour >= 8;
        const bool sameHue = colour_ >= 0 && (colour_ & 7) == (colour & 7);
        if (bright != bold_) {
            out += bright ? "1" : "22";
            if (!sameHue) out.push_back(';');
        }
        if (!sameHue) appendNumber(out, linuxSgr(colour));
        bold_ = bright;
    }
    out.push_back('m');
    colour_ = colour;
}

// Reverse video off, so blanks and erased cells show the black background.
void Renderer::plainVideo(std::string& out) {
    if (!reverse_) return;
    out += "\x1b[27m";
    reverse_ = false;
}

// ---- cursor movement -----------------------------------------------------

// Bytes for re-sending the shown cells [from, to) of `row` unchanged, or -1
// when one of them is not in the current colour and video (or the gap is
// too long).
int Renderer::resendCost(int row, int from, int to) const {
    if (to - from > MaxResend) return -1;
    int cost = 0;
    for (int c = from; c < to; ++c) {
        const Cell& s = shown_[(row - 1) * Columns + c - 1];
        if (blankGlyph(s.ch)) {
            if (reverse_) return -1;
            cost += 1;
        } else if (s.colour == colour_ && reversed(s.ch) == reverse_) {
            cost += static_cast<int>(glyph(s.ch).size());
        } else {
            return -1;
        }
    }
    return cost;
}

void Renderer::resend(std::string& out, int row, int from, int to) {
    for (int c = from; c < to; ++c) out += glyph(shown_[(row - 1) * Columns + c - 1].ch);
}

void Renderer::moveTo(std::string& out, int column, int row) {
    if (cursorRow_ == row && cursorColumn_ == column) return;

    // The cheapest way along row `row` from column `from` (0: unknown).
    auto horizontal = [&](int from) {
        Plan best{3 + (column > 1 ? digits(column) : 0), Step::Column};   // CHA
        auto consider = [&](int cost, Step step) {
            if (cost >= 0 && cost < best.cost) best = {cost, step};
        };
        if (column == 1) {
            consider(1, Step::Return);
        } else {
            int r = resendCost(row, 1, column);
            if (r >= 0) consider(1 + r, Step::ReturnResend);
        }
        if (from == column) {
            consider(0, Step::Stay);
        } else if (from > column) {
            consider(from - column, Step::Back);
        } else if (from != 0) {
            const int n = column - from;
            consider(3 + (n > 1 ? digits(n) : 0), Step::Forward);
            consider(resendCost(row, from, column), Step::Resend);
        }
        return best;
    };

    // Absolute position: ESC[H, ESC[rH, ESC[;cH or ESC[r;cH.
    int cup = 3;
    if (row > 1) cup += digits(row);
    if (column > 1) cup += 1 + digits(column);

    // Or line feeds down (they keep the column) and a move along the row.
    const int down = cursorRow_ != 0 && row >= cursorRow_ ? row - cursorRow_ : -1;
    Plan along{0, Step::Stay};
    if (down >= 0) along = horizontal(cursorColumn_);

    if (down < 0 || down + along.cost >= cup) {
        out += "\x1b[";
        if (row > 1) appendNumber(out, row);
        if (column > 1) {
            out.push_back(';');
            appendNumber(out, column);
        }
        out.push_back('H');
    } else {
        out.append(static_cast<std::size_t>(down), '\n');
        switch (along.step) {
            case Step::Stay: break;
            case Step::Forward: appendCsi(out, column - cursorColumn_, 'C'); break;
            case Step::Resend: resend(out, row, cursorColumn_, column); break;
            case Step::Back: out.append(static_cast<std::size_t>(cursorColumn_ - column), '\b'); break;
            case Step::Column: appendCsi(out, column, 'G'); break;
            case Step::Return: out.push_back('\r'); break;
            case Step::ReturnResend:
                out.push_back('\r');
                resend(out, row, 1, column);
                break;
        }
    }
    cursorColumn_ = column;
    cursorRow_ = row;
}

void Renderer::placeCursor(std::string& out, const Screen& screen) {
    if (!screen.cursorVisible) return;   // a hidden cursor may stay anywhere
    moveTo(out, std::clamp(screen.column, 1, Columns), std::clamp(screen.row, 1, Rows));
    if (cursorShown_ != 1) {
        // The thin-line shape once per takeover, then just shown.
        if (!shapeSent_) {
            out += linuxConsole_ ? LinuxLineCursor : BarCursor;
            shapeSent_ = true;
        }
        out += ShowCursor;
        cursorShown_ = 1;
    }
}

}  // namespace terminal
