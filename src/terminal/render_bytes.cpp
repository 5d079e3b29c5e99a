// The renderer's bytes for single cells: a glyph in its colour, an erase,
// and the cheapest cursor move to where the next one goes.
#include <algorithm>

#include "formats/colours.h"
#include "formats/cp437.h"
#include "formats/number_text.h"
#include "formats/utf8.h"
#include "terminal/character_width.h"
#include "terminal/render.h"

namespace terminal {

namespace {

// The Linux console gets the dark half's code, 30..37, and bold for the
// bright half: bold shows there as the bright colour on every kernel, while
// 90..97 are not understood by older ones.
constexpr int linuxSgr(int colour) { return formats::ForegroundSgr[colour & 7]; }

// Each byte's glyph for a terminal that is not in UTF-8, one character each.
constexpr std::array<char, 256> AsciiGlyphs = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = formats::cp437ToAscii(static_cast<std::uint8_t>(b));
    return t;
}();

// Decimal digits of a screen coordinate (1..80).
int digits(int n) { return n >= 10 ? 2 : 1; }

// ESC [ n final, with n left out when it is 1 (the default).
void appendCsi(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) formats::appendDecimal(out, n);
    out.push_back(final);
}

// Ways to reach a column on the cursor's row.
enum class Step { Stay, Forward, Resend, Back, Column, Return, ReturnResend };
struct Plan {
    int cost;
    Step step;
};

// Cells a re-send may cover.  A move along the row takes at most 4 bytes
// there (ESC [ n C forward, ESC [ n G to one of the first columns) and a
// glyph at least one: re-sending 4 cells or more never beats it.
constexpr int MaxResend = 3;

}  // namespace

// ---- cells -------------------------------------------------------------------

std::string_view Renderer::glyph(std::uint8_t ch) const {
    return utf8_ ? formats::cp437ToUtf8(ch) : std::string_view(&AsciiGlyphs[ch], 1);
}

std::string_view Renderer::otherGlyph(const Cell& cell) {
    const char32_t c = shownOthers_[console::OtherCharacters::placeOf(cell)];
    otherGlyph_ = utf8_ && showsInOneCell(c) ? formats::encodeUtf8(c).view() : "?";
    return otherGlyph_;
}

void Renderer::draw(std::string& out, const Cell& cell, int column, int row) {
    moveTo(out, column, row);
    if (!blankGlyph(cell.ch)) setColour(out, cell.colour & 15, reversed(cell.ch));
    else plainVideo(out);   // a blank in reverse video would show as a block
    out += console::isOtherCharacter(cell) ? otherGlyph(cell) : glyph(cell.ch);   // blanks come out as a space
    shown_[(row - 1) * Columns + column - 1] = cell;
    // After the last column the cursor may wait for a wrap: its column is
    // not trusted, only its row (autowrap is off, so the row stays).
    cursor_.column = column < Columns ? column + 1 : 0;
}

// The erase `final` from (column, row), in plain video so the erased cells
// show the black background: K to the end of the row, J to the end of the
// screen, X `count` characters.  The cursor stays.
void Renderer::erase(std::string& out, int column, int row, char final, int count) {
    moveTo(out, column, row);
    plainVideo(out);
    appendCsi(out, count, final);
}

void Renderer::setColour(std::string& out, int colour, bool reverse) {
    if (colour == cursor_.colour && reverse == cursor_.reverse) return;
    out += "\x1b[";
    if (reverse != cursor_.reverse) {
        out += reverse ? "7" : "27";
        cursor_.reverse = reverse;
        if (colour == cursor_.colour) {
            out.push_back('m');
            return;
        }
        out.push_back(';');
    }
    if (!linuxConsole_) {
        formats::appendDecimal(out, formats::ForegroundSgr[colour]);
    } else {
        const bool bright = colour >= 8;
        const bool sameHue = cursor_.colour >= 0 && (cursor_.colour & 7) == (colour & 7);
        if (bright != cursor_.bold) {
            out += bright ? "1" : "22";
            if (!sameHue) out.push_back(';');
        }
        if (!sameHue) formats::appendDecimal(out, linuxSgr(colour));
        cursor_.bold = bright;
    }
    out.push_back('m');
    cursor_.colour = colour;
}

// Reverse video off, so blanks and erased cells show the black background.
void Renderer::plainVideo(std::string& out) {
    if (!cursor_.reverse) return;
    out += "\x1b[27m";
    cursor_.reverse = false;
}

// ---- cursor moves ------------------------------------------------------------

// Bytes for re-sending the shown cells [from, to) of `row` unchanged, or -1
// when one of them is not in the current colour and video (or the gap is
// too long).
int Renderer::resendCost(int row, int from, int to) const {
    if (to - from > MaxResend) return -1;
    int cost = 0;
    for (int c = from; c < to; ++c) {
        const Cell& s = shown_[(row - 1) * Columns + c - 1];
        if (blankGlyph(s.ch)) {
            if (cursor_.reverse) return -1;
            cost += 1;
        } else if (s.colour == cursor_.colour && reversed(s.ch) == cursor_.reverse) {   // never an other character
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

// The fewest bytes that take the cursor to (column, row): an absolute
// position, or line feeds down (they keep the column) and a move along the
// row, which may re-send the cells in between.
void Renderer::moveTo(std::string& out, int column, int row) {
    if (cursor_.row == row && cursor_.column == column) return;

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

    const int down = cursor_.row != 0 && row >= cursor_.row ? row - cursor_.row : -1;
    Plan along{0, Step::Stay};
    if (down >= 0) along = horizontal(cursor_.column);

    if (down < 0 || down + along.cost >= cup) {
        out += "\x1b[";
        if (row > 1) formats::appendDecimal(out, row);
        if (column > 1) {
            out.push_back(';');
            formats::appendDecimal(out, column);
        }
        out.push_back('H');
    } else {
        out.append(static_cast<std::size_t>(down), '\n');
        switch (along.step) {
            case Step::Stay: break;
            case Step::Forward: appendCsi(out, column - cursor_.column, 'C'); break;
            case Step::Resend: resend(out, row, cursor_.column, column); break;
            case Step::Back: out.append(static_cast<std::size_t>(cursor_.column - column), '\b'); break;
            case Step::Column: appendCsi(out, column, 'G'); break;
            case Step::Return: out.push_back('\r'); break;
            case Step::ReturnResend:
                out.push_back('\r');
                resend(out, row, 1, column);
                break;
        }
    }
    cursor_.column = column;
    cursor_.row = row;
}

}  // namespace terminal
