// The renderer's frame: the model against what the terminal shows, in four
// steps, each a function below:
//   changed cells  the cells that look different (looksChanged)
//   spans          runs of them along a row, one colour each (findSpans)
//   order          the order of the spans that sends the fewest bytes (orderSpans)
//   bytes          each span drawn: cursor moves, colours, glyphs, erases (writeSpan)
// and then the cursor put where the model has it.  The bytes of single cells
// and of cursor moves are in render_bytes.cpp, the 24-row terminal in
// render_fold.cpp.
#include "terminal/render.h"

#include <algorithm>
#include <cstring>

#include "formats/colours.h"
#include "terminal/fold.h"

namespace terminal {

namespace {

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

// Shown glyphs that make the erase-line or erase-below worth its 3 bytes.
constexpr int MinErased = 3;
// Shown glyphs in a run of blanks that make erase-characters worth it.
constexpr int MinEraseRun = 5;
// Spans tried in every order, and in nearest-first order (see orderSpans).
constexpr int ExactSpans = 4;
constexpr int ManySpans = 12;

// Step 1, changed cells.  A blank shows only the black background, so a
// blank over a blank looks the same whatever either one's colour: only the
// shown colour is brought up to date, nothing is sent.
bool looksChanged(const Cell& want, const Cell& have) {
    return !(want == have || (blankGlyph(want.ch) && blankGlyph(have.ch)));
}

// Last column of a model row that is not blank; 0 when the row is blank.
int lastGlyphColumn(const Cell* row) {
    for (int k = Columns; k >= 1; --k)
        if (!blankGlyph(row[k - 1].ch)) return k;
    return 0;
}

// Non-blank shown cells in [from, to), counting up to `enough`.
int glyphsShown(const Cell* have, int from, int to, int enough) {
    int n = 0;
    for (int i = from; i < to && n < enough; ++i) n += !blankGlyph(have[i].ch);
    return n;
}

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

// The state right after TakeOver: blank screen, cursor home, colour default.
void Renderer::assumeCleared() {
    shown_.fill(Cell{' ', formats::Grey});
    known_ = true;
    cursor_ = CursorState{1, 1, -1, false, false};
    cursorShown_ = -1;
    shapeSent_ = false;
}

std::string Renderer::frame(const Screen& screen) { return present(screen, false); }

std::string Renderer::end(const Screen& screen) {
    std::string out = present(screen, true);
    // Text printed after the program continues at the output position.
    moveTo(out, std::clamp(screen.column, 1, Columns), terminalRow(std::clamp(screen.row, 1, Rows)));
    out += terminalModesBack(linuxConsole_);
    known_ = false;
    return out;
}

// The cells the terminal shows name other characters by their places in
// the table they were drawn from: a screen with another table (another
// screen) is painted anew.
[[gnu::cold]] void Renderer::compareOthers(const Screen& screen) {
    const std::vector<char32_t>& places = screen.others.places();
    if (places.size() < shownOthers_.size() || !std::equal(shownOthers_.begin(), shownOthers_.end(), places.begin()))
        known_ = false;
    shownOthers_ = places;
    shownStamp_ = screen.others.stamp();
}

// `ending`: the last frame, after which the cursor is shown at the output
// position whatever the model says.
std::string Renderer::present(const Screen& screen, bool ending) {
    std::string out;
    if (bells_ > 0) {
        out.append(static_cast<std::size_t>(bells_), '\a');
        bells_ = 0;
    }
    takeOtherCharacters(screen);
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
        drawChanges(out, screen);
        placeCursor(out, screen);
    }
    return out;
}

void Renderer::placeCursor(std::string& out, const Screen& screen) {
    if (!screen.cursorVisible) return;   // a hidden cursor may stay anywhere
    moveTo(out, std::clamp(screen.column, 1, Columns), std::clamp(screen.row, 1, Rows));
    if (cursorShown_ != 1) {
        // The thin-line shape once after each take-over, then just shown.
        if (!shapeSent_) {
            out += linuxConsole_ ? LinuxLineCursor : BarCursor;
            shapeSent_ = true;
        }
        out += ShowCursor;
        cursorShown_ = 1;
    }
}

// ---- the four steps ----------------------------------------------------------

// What the spans of one frame share: the model, and where its last glyph is.
struct Renderer::Frame {
    const Screen& screen;
    int lastGlyph = -2;   // index of the model's last non-blank cell; -1 none, -2 not yet known
    int lastGlyphOfScreen() {
        if (lastGlyph == -2) {
            lastGlyph = -1;
            for (int k = Columns * Rows - 1; k >= 0; --k)
                if (!blankGlyph(screen.cells[k].ch)) { lastGlyph = k; break; }
        }
        return lastGlyph;
    }
};

// The cells of `screen` onto the terminal, through the four steps.
void Renderer::drawChanges(std::string& out, const Screen& screen) {
    findSpans(screen);
    if (spans_.empty()) return;
    if (out.capacity() < 512) out.reserve(512);
    Frame frame{screen};
    orderSpans(frame);
    for (const Span& span : spans_) writeSpan(out, frame, span);
}

// Step 2, spans: the changed cells, row by row, cut into runs of neighbours.
// A run is cut where its glyphs change colour or video (blanks have neither
// and join any run), so that the order step can put the spans of one colour
// together and set that colour once.
void Renderer::findSpans(const Screen& screen) {
    spans_.clear();
    const Cell* want = screen.cells.data();
    Cell* have = shown_.data();
    for (int row = 1; row <= Rows; ++row) {
        const int base = (row - 1) * Columns;
        if (std::memcmp(want + base, have + base, sizeof(Cell) * Columns) == 0) continue;
        int style = -1;   // colour and video of the open span's glyphs; -1 none yet
        bool open = false;
        for (int col = 1; col <= Columns; ++col) {
            const int i = base + col - 1;
            const Cell& w = want[i];
            if (!looksChanged(w, have[i])) {
                have[i] = w;
                open = false;
                continue;
            }
            const int cellStyle = blankGlyph(w.ch) ? -1 : (w.colour & 15) | (reversed(w.ch) ? 16 : 0);
            if (open && cellStyle >= 0 && style >= 0 && cellStyle != style) open = false;
            if (!open) {
                spans_.push_back({row, col, col});
                style = -1;
                open = true;
            }
            if (cellStyle >= 0) style = cellStyle;
            spans_.back().to = col + 1;
        }
    }
}

// Step 3, order.  An order is measured by drawing it for real into a
// scratch string and then taking back what its spans changed (the cursor
// state and the cells of each span's row: a span's erases reach no further,
// and a frame whose last span could erase to the end of the screen keeps the
// order row by row), so it costs exactly what the code that then draws it
// sends.  The row-by-row order is the one to beat.  Up to 4 spans every
// order is tried: at most 4 + 12 + 24 + 24 = 64 trial drawings, where 5
// spans would take 325.  Up to 12 spans nearest first is tried (each time
// the span that costs least from where the last one left the cursor and
// colour): 12 + 11 + ... + 1 = 78 trials.  So no search costs much more than
// a few dozen spans drawn.  More than 12 spans are a large change (a whole
// screen, the code view), where row by row, each row reached by line feeds,
// is within a few bytes of nearest first: on the code view, nearest first up
// to 24 spans saves 0.3% of the bytes for six times the time.
void Renderer::orderSpans(Frame& frame) {
    const Screen& screen = frame.screen;
    const int n = static_cast<int>(spans_.size());
    if (n < 2 || n > ManySpans) return;
    const Span& last = spans_.back();
    if ((last.row - 1) * Columns + (last.to - 1) - 1 > frame.lastGlyphOfScreen()) return;   // its last cell

    // What a span's drawing changes, to be put back.
    struct Saved {
        CursorState cursor;
        Cell cells[Columns];
    };
    auto save = [&](Saved& s, int spanRow) {
        s.cursor = cursor_;
        const Cell* cells = shown_.data() + (spanRow - 1) * Columns;
        std::copy(cells, cells + Columns, s.cells);
    };
    auto restore = [&](const Saved& s, int spanRow) {
        cursor_ = s.cursor;
        std::copy(s.cells, s.cells + Columns, shown_.data() + (spanRow - 1) * Columns);
    };
    // Bytes of span k, drawn (until restored).
    auto trial = [&](int k) {
        scratch_.clear();
        writeSpan(scratch_, frame, spans_[k]);
        return static_cast<int>(scratch_.size());
    };
    // Bytes of the cursor's last move, when it is shown.
    auto finish = [&]() {
        if (!screen.cursorVisible) return 0;
        const CursorState before = cursor_;
        scratch_.clear();
        moveTo(scratch_, std::clamp(screen.column, 1, Columns), std::clamp(screen.row, 1, Rows));
        cursor_ = before;
        return static_cast<int>(scratch_.size());
    };

    int order[ManySpans], best[ManySpans];
    Saved saved[ManySpans];
    // Row by row, as found: the order to beat.
    int bestCost = 0;
    for (int d = 0; d < n; ++d) {
        order[d] = best[d] = d;
        save(saved[d], spans_[d].row);
        bestCost += trial(d);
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
                const int c = trial(k);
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
                Saved s;
                save(s, spans_[k].row);
                const int c = trial(k);
                restore(s, spans_[k].row);
                if (pick < 0 || c < pickCost) {
                    pick = k;
                    pickCost = c;
                }
            }
            used[pick] = true;
            order[d] = pick;
            save(saved[d], spans_[pick].row);
            cost += trial(pick);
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

// Step 4, bytes: the cells of one span that still differ, left to right.
// Blanks are erased where that is cheaper than spaces.  Erase-line and
// erase-below are 3 bytes and blanking a shown glyph with a space is at
// least 1, so once 3 shown glyphs or more lie in what they clear, the erase
// is never the dearer (with fewer, a space or two can be cheaper).  They
// are used only where the model holds nothing but blanks to the end of the
// row or screen.  Erase-characters (ESC [ n X, 4 or 5 bytes) leaves the
// cursor at the start of the run, so what follows needs a move past it:
// measured over many screens, it pays from 5 shown glyphs in the run on
// (from 4, or only from 6, more bytes go out).
void Renderer::writeSpan(std::string& out, Frame& frame, const Span& span) {
    constexpr int Total = Columns * Rows;
    const Cell* want = frame.screen.cells.data();
    Cell* have = shown_.data();
    const int row = span.row;
    const int base = (row - 1) * Columns;
    // The shown cells [i, end) erased from (col, row) by the erase sequence
    // `final`, with `count` for erase-characters.
    auto eraseFrom = [&](int col, int i, int end, char final, int count = 1) {
        erase(out, col, row, final, count);
        std::copy(want + i, want + end, have + i);
    };
    int rowLast = -1;   // last non-blank model column of this row; -1 not yet known
    for (int col = span.from; col < span.to; ++col) {
        const int i = base + col - 1;
        const Cell& w = want[i];
        if (!looksChanged(w, have[i])) {   // an earlier span's erase, or only the colour
            have[i] = w;
            continue;
        }
        if (blankGlyph(w.ch)) {
            if (i > frame.lastGlyphOfScreen() && glyphsShown(have, i, Total, MinErased) >= MinErased) {
                eraseFrom(col, i, Total, 'J');
                return;
            }
            if (rowLast < 0) rowLast = lastGlyphColumn(want + base);
            if (col > rowLast && glyphsShown(have, i, base + Columns, MinErased) >= MinErased) {
                eraseFrom(col, i, base + Columns, 'K');
                return;
            }
            // A run of blanks inside the row (the code view closing, a line
            // erased): one erase-characters for the whole run.
            int run = 1, glyphs = 1;
            while (col + run <= Columns && blankGlyph(want[i + run].ch)) glyphs += !blankGlyph(have[i + run++].ch);
            if (glyphs >= MinEraseRun) {
                eraseFrom(col, i, i + run, 'X', run);
                col += run - 1;
                continue;
            }
        }
        draw(out, w, col, row);
    }
}

}  // namespace terminal
