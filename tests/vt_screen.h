// A terminal, as far as this program drives one: it takes the bytes the
// program sends and keeps what a terminal would show, cell by cell (glyph,
// colours, bold), with the cursor, its modes and the bells.  The renderer
// tests and the pseudo-terminal tests both read the screen through it.
//
// It carries out printable text (UTF-8, one cell per code point), CR, LF
// (scrolling at the bottom), BS, BEL, CUP/HVP, CHA, HPA, VPA, the relative
// moves CUU/CUD/CUF/CUB, ED, EL, ECH, IL and DL, SGR colours, bold and
// reverse video (an erase or a line move in reverse video is an error: the
// renderer never relies on what colour that leaves), autowrap and
// cursor visibility (?7, ?25), the cursor shape (DECSCUSR, or ?Nc on the
// Linux console), and skips OSC strings.  Two kinds of fault are kept:
// - errors(): bytes and sequences outside what the renderer sends (other
//   controls, unknown sequences or SGR codes, OSC, HPA/VPA, a sequence cut
//   off at the end of a frame), as text; empty when there were none;
// - outOfRange(): cursor moves that named a place off the screen or tried to
//   go past an edge, and text written on past the last column.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The first code point of a UTF-8 string (up to three bytes long).
inline char32_t firstCodePoint(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (b(0) < 0x80) return b(0);
    if (b(0) < 0xE0) return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
}

// A code point as UTF-8.
inline std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

class VtScreen {
public:
    struct Cell {
        char32_t glyph = U'?';   // never painted: not a blank, so a missed erase shows
        int fg = -1;             // ANSI colour 0..15, -1 the terminal's default
        int bg = -1;
        bool bold = false;
        bool reverse = false;
    };

    // `linuxConsole`: bright colours only as bold + 30..37, the cursor shape
    // as ?Nc (DECSCUSR is an error there).
    explicit VtScreen(int columns = 80, int rows = 25, bool linuxConsole = false)
        : columns_(columns), rows_(rows), linux_(linuxConsole), cells_(static_cast<std::size_t>(columns * rows)) {}

    // Bytes as they come: a sequence may go on in the next call.
    void feed(std::string_view bytes) {
        for (unsigned char b : bytes) step(b);
    }
    // One whole frame: a sequence still open at its end is an error.
    void feedFrame(std::string_view bytes) {
        feed(bytes);
        if (utf8Left_ > 0) errors_ += "cut UTF-8; ";
        if (state_ == State::Csi) errors_ += "cut CSI; ";
        if (state_ == State::Escape) errors_ += "ESC without [; ";
        if (state_ == State::Osc || state_ == State::OscEscape) errors_ += "cut OSC; ";
        utf8Left_ = 0;
        state_ = State::Ground;
    }

    // ---- what it shows ------------------------------------------------------

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool linuxConsole() const { return linux_; }
    Cell& at(int c, int r) { return cells_[static_cast<std::size_t>((r - 1) * columns_ + c - 1)]; }
    const Cell& at(int c, int r) const { return cells_[static_cast<std::size_t>((r - 1) * columns_ + c - 1)]; }
    std::vector<Cell>& cells() { return cells_; }
    const std::vector<Cell>& cells() const { return cells_; }
    // The glyphs of `count` cells of `row` from `column` on, as UTF-8.
    std::string text(int column, int row, int count) const {
        std::string s;
        for (int c = column; c < column + count && c <= columns_; ++c) s += utf8(at(c, row).glyph);
        return s;
    }

    int column() const { return col_; }
    int row() const { return row_; }
    bool cursorVisible() const { return visible_; }
    bool autowrap() const { return autowrap_; }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    bool bold() const { return bold_; }
    bool reverse() const { return reverse_; }
    int cursorShape() const { return shape_; }         // DECSCUSR parameter last set, -1 none
    int linuxCursor() const { return linuxCursor_; }   // ?Nc parameter last set, -1 none
    int bells() const { return bells_; }
    int sgrCount() const { return sgrCount_; }
    long cursorMoves() const { return moves_; }

    // ---- faults -------------------------------------------------------------

    const std::string& errors() const { return errors_; }
    const std::vector<std::string>& outOfRange() const { return outOfRange_; }

private:
    enum class State { Ground, Escape, Csi, Osc, OscEscape };

    void bad(const std::string& what) {
        if (outOfRange_.size() < 20) outOfRange_.push_back(what);
    }
    void clearWrap() { pendingWrap_ = atLastColumn_ = false; }

    // An absolute move: checked, then clamped as a terminal would.
    void moveTo(int c, int r, const char* how) {
        ++moves_;
        if (c < 1 || c > columns_ || r < 1 || r > rows_)
            bad(std::string(how) + " to column " + std::to_string(c) + " row " + std::to_string(r));
        col_ = std::clamp(c, 1, columns_);
        row_ = std::clamp(r, 1, rows_);
        clearWrap();
    }
    // Cells [from, to), counted from the top left, take the current colours.
    void erase(int from, int to) {
        if (reverse_) errors_ += "erase in reverse video; ";
        for (int k = from; k < to; ++k) cells_[static_cast<std::size_t>(k)] = Cell{U' ', fg_, bg_, bold_};
    }
    void lineFeed() {
        ++moves_;
        clearWrap();
        if (row_ < rows_) {
            ++row_;
            return;
        }
        std::copy(cells_.begin() + columns_, cells_.end(), cells_.begin());
        erase((rows_ - 1) * columns_, rows_ * columns_);
    }
    void print(char32_t cp) {
        if (atLastColumn_) {
            bad("text written past column " + std::to_string(columns_) + " on row " + std::to_string(row_));
            if (pendingWrap_ && autowrap_) {
                col_ = 1;
                lineFeed();
            }
        }
        clearWrap();
        at(col_, row_) = Cell{cp, fg_, bg_, bold_, reverse_};
        if (col_ < columns_) {
            ++col_;
        } else {
            atLastColumn_ = true;     // the next glyph would go past the edge
            pendingWrap_ = autowrap_;  // ... onto the next row, if autowrap is on now
        }
    }
    void control(unsigned char b) {
        switch (b) {
            case '\r': ++moves_; col_ = 1; clearWrap(); break;
            case '\n': lineFeed(); break;
            case '\b':
                ++moves_;
                if (col_ == 1) bad("BS at column 1");
                else --col_;
                clearWrap();
                break;
            case '\a': ++bells_; break;
            default: errors_ += "control " + std::to_string(b) + "; ";
        }
    }

    // ---- CSI ------------------------------------------------------------------

    // Parameter k, or `def` when it is left out or 0.
    int arg(std::size_t k, int def) const { return k < params_.size() && given_[k] && params_[k] != 0 ? params_[k] : def; }

    void csi(char final) {
        if (marker_ == '?') return privateMode(final);
        if (marker_ != 0) {
            errors_ += std::string("private ") + marker_ + final + "; ";
            return;
        }
        if (intermediates_ == " " && final == 'q') {
            if (linux_) errors_ += "DECSCUSR on the Linux console; ";
            shape_ = params_[0];
            return;
        }
        if (!intermediates_.empty()) {
            errors_ += "intermediate " + intermediates_ + "; ";
            return;
        }
        switch (final) {
            case 'H': case 'f': moveTo(arg(1, 1), arg(0, 1), "CUP"); break;
            case 'G': moveTo(arg(0, 1), row_, "CHA"); break;
            case '`': errors_ += "CSI `; "; moveTo(arg(0, 1), row_, "HPA"); break;
            case 'd': errors_ += "CSI d; "; moveTo(col_, arg(0, 1), "VPA"); break;
            case 'A': moveTo(col_, row_ - arg(0, 1), "CUU"); break;
            case 'B': moveTo(col_, row_ + arg(0, 1), "CUD"); break;
            case 'C': moveTo(col_ + arg(0, 1), row_, "CUF"); break;
            case 'D': moveTo(col_ - arg(0, 1), row_, "CUB"); break;
            case 'J': {
                int here = (row_ - 1) * columns_ + col_ - 1;
                if (params_[0] == 0) erase(here, columns_ * rows_);
                else if (params_[0] == 1) erase(0, here + 1);
                else erase(0, columns_ * rows_);
                break;
            }
            case 'K': {
                int start = (row_ - 1) * columns_;
                if (params_[0] == 0) erase(start + col_ - 1, start + columns_);
                else if (params_[0] == 1) erase(start, start + col_);
                else erase(start, start + columns_);
                break;
            }
            case 'X': {   // n characters from the cursor on; the cursor stays
                int start = (row_ - 1) * columns_ + col_ - 1;
                erase(start, std::min(start + arg(0, 1), row_ * columns_));
                break;
            }
            case 'L': case 'M': {   // insert or delete lines at the cursor's row
                auto rowAt = [&](int r) { return cells_.begin() + (r - 1) * columns_; };
                for (int k = std::min(arg(0, 1), rows_ - row_ + 1); k > 0; --k) {
                    if (final == 'L') {
                        std::copy_backward(rowAt(row_), rowAt(rows_), rowAt(rows_ + 1));
                        erase((row_ - 1) * columns_, row_ * columns_);
                    } else {
                        std::copy(rowAt(row_ + 1), rowAt(rows_ + 1), rowAt(row_));
                        erase((rows_ - 1) * columns_, rows_ * columns_);
                    }
                }
                ++moves_;
                col_ = 1;   // as xterm does; the Linux console leaves the column
                clearWrap();
                break;
            }
            case 'm': sgr(); break;
            default: errors_ += std::string("CSI ") + final + "; ";
        }
    }
    void privateMode(char final) {
        int n = params_[0];
        if (final == 'h' || final == 'l') {
            bool on = final == 'h';
            if (n == 7) autowrap_ = on;
            else if (n == 25) visible_ = on;
            else errors_ += "private mode " + std::to_string(n) + "; ";
        } else if (final == 'c' && linux_) {
            linuxCursor_ = n;
        } else {
            errors_ += std::string("private ") + final + "; ";
        }
    }
    void sgr() {
        ++sgrCount_;
        for (int n : params_) {
            if (n == 0) { fg_ = bg_ = -1; bold_ = reverse_ = false; }
            else if (n == 1) bold_ = true;
            else if (n == 7) reverse_ = true;
            else if (n == 27) reverse_ = false;
            else if (n == 22) bold_ = false;
            else if (n >= 30 && n <= 37) fg_ = n - 30;
            else if (n == 39) fg_ = -1;
            else if (n >= 40 && n <= 47) bg_ = n - 40;
            else if (n == 49) bg_ = -1;
            else if (n >= 90 && n <= 97 && !linux_) fg_ = n - 90 + 8;
            else errors_ += "SGR " + std::to_string(n) + "; ";
        }
    }

    // ---- the byte stream ------------------------------------------------------

    void startCsi() {
        state_ = State::Csi;
        params_.assign(1, 0);
        given_.assign(1, false);
        marker_ = 0;
        intermediates_.clear();
        csiStart_ = true;
    }
    void glyphByte(unsigned char b) {
        if (utf8Left_ > 0) {
            if ((b & 0xC0) == 0x80) {
                codePoint_ = (codePoint_ << 6) | (b & 0x3Fu);
                if (--utf8Left_ == 0) print(codePoint_);
                return;
            }
            errors_ += "cut UTF-8; ";
            utf8Left_ = 0;
        }
        if (b < 0x80) return print(b);
        if (b >= 0xC2 && b <= 0xDF) { codePoint_ = b & 0x1Fu; utf8Left_ = 1; return; }
        if (b >= 0xE0 && b <= 0xEF) { codePoint_ = b & 0x0Fu; utf8Left_ = 2; return; }
        if (b >= 0xF0 && b <= 0xF4) { codePoint_ = b & 0x07u; utf8Left_ = 3; return; }
        errors_ += "bad UTF-8 byte " + std::to_string(b) + "; ";
        print(U'\uFFFD');
    }
    void step(unsigned char b) {
        switch (state_) {
            case State::Ground:
                if (b == 0x1b) {
                    if (utf8Left_ > 0) errors_ += "cut UTF-8; ";
                    utf8Left_ = 0;
                    state_ = State::Escape;
                } else if (b < 0x20 || b == 0x7f) {
                    if (utf8Left_ > 0) errors_ += "cut UTF-8; ";
                    utf8Left_ = 0;
                    control(b);
                } else {
                    glyphByte(b);
                }
                return;
            case State::Escape:
                if (b == '[') return startCsi();
                if (b == ']') {
                    errors_ += "OSC; ";
                    state_ = State::Osc;
                    return;
                }
                errors_ += "ESC without [; ";   // ESC c, ESC 7 and the like: skipped
                state_ = State::Ground;
                return;
            case State::Csi: {
                bool first = csiStart_;
                csiStart_ = false;
                if (first && b >= 0x3c && b <= 0x3f) {   // ? > = <: a private sequence
                    marker_ = static_cast<char>(b);
                } else if (b >= '0' && b <= '9') {
                    int& p = params_.back();
                    p = std::min(p * 10 + (b - '0'), 100000);
                    given_.back() = true;
                } else if (b == ';') {
                    params_.push_back(0);
                    given_.push_back(false);
                } else if (b >= 0x20 && b <= 0x2f) {
                    intermediates_ += static_cast<char>(b);
                } else if (b >= 0x40 && b <= 0x7e) {
                    state_ = State::Ground;
                    csi(static_cast<char>(b));
                } else {
                    errors_ += "CSI " + std::to_string(b) + "; ";
                    state_ = b == 0x1b ? State::Escape : State::Ground;
                }
                return;
            }
            case State::Osc:
                if (b == 0x07) state_ = State::Ground;
                else if (b == 0x1b) state_ = State::OscEscape;
                return;
            case State::OscEscape:   // ESC \ ends the string; any other ESC starts anew
                state_ = State::Ground;
                if (b != '\\') {
                    state_ = State::Escape;
                    step(b);
                }
                return;
        }
    }

    int columns_, rows_;
    bool linux_;
    std::vector<Cell> cells_;
    int col_ = 1, row_ = 1;
    bool visible_ = true, autowrap_ = true;
    bool atLastColumn_ = false;   // the last glyph went into the last column
    bool pendingWrap_ = false;    // ... with autowrap on at the time
    int fg_ = -1, bg_ = -1;
    bool bold_ = false, reverse_ = false;
    int shape_ = -1, linuxCursor_ = -1;
    int bells_ = 0, sgrCount_ = 0;
    long moves_ = 0;
    std::string errors_;
    std::vector<std::string> outOfRange_;

    State state_ = State::Ground;
    std::vector<int> params_{0};
    std::vector<bool> given_{false};
    char marker_ = 0;
    std::string intermediates_;
    bool csiStart_ = false;
    int utf8Left_ = 0;
    char32_t codePoint_ = 0;
};

}  // namespace testing_support
