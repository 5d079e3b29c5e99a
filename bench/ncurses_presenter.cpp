#include "ncurses_presenter.h"

#include <sys/stat.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>

#include "formats/cp437.h"

// Wide-character curses: cchar_t, setcchar, mvadd_wchnstr.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace bench {

namespace {
// Console colour number -> curses colour: the dark eight in curses order,
// the bright eight as the 256-colour indexes 8..15.
short cursesColour(int colour) {
    static constexpr short Ansi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return static_cast<short>((colour < 8 ? 0 : 8) + Ansi[colour & 7]);
}

// The glyph of a code page 437 byte as one wide character, from a table
// made once (a program of its own would hold its glyphs this way).
wchar_t glyphOf(std::uint8_t b) {
    static const auto table = [] {
        std::array<wchar_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            std::string_view u = formats::cp437ToUtf8(static_cast<std::uint8_t>(i));
            std::mbstate_t state{};
            wchar_t wc = L' ';
            t[i] = std::mbrtowc(&wc, u.data(), u.size(), &state) > u.size() ? L'?' : wc;
        }
        return t;
    }();
    return table[b];
}
}  // namespace

NcursesPresenter::NcursesPresenter() {
    // UTF-8 output, and a screen of the model's size whatever the terminal
    // description says.
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("LINES", std::to_string(console::Rows).c_str(), 1);
    setenv("COLUMNS", std::to_string(console::Columns).c_str(), 1);
}

NcursesPresenter::~NcursesPresenter() { finish(); }

void NcursesPresenter::start() {
    finish();
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    SCREEN* s = newterm("xterm-256color", out_, in_);
    if (!s) throw std::runtime_error("newterm failed for xterm-256color");
    set_term(s);
    screen_ = s;
    // Set up as a program of its own would be: the terminal's default
    // colours kept (so no colour change carries a background and no refresh
    // ends with a full attribute reset), one pair per ink colour on the
    // default background, and blanks in the default pair whatever colour the
    // model gives them, so a blank whose unseen colour alone changed is not
    // sent again.
    start_color();
    use_default_colors();
    for (int c = 0; c < 16; ++c) init_pair(static_cast<short>(c + 1), cursesColour(c), -1);
    noecho();
}

void NcursesPresenter::keyBoundary(const console::Screen& screen) {
    cchar_t row[console::Columns];
    for (int r = 1; r <= console::Rows; ++r) {
        for (int c = 1; c <= console::Columns; ++c) {
            const console::Cell& cell = screen.at(c, r);
            wchar_t text[2] = {glyphOf(cell.ch), 0};
            short pair = text[0] == L' ' ? 0 : static_cast<short>((cell.colour & 15) + 1);
            setcchar(&row[c - 1], text, A_NORMAL, pair, nullptr);
        }
        // The row in one go; unlike add_wch this never moves the cursor, so
        // the bottom-right cell is no special case.
        mvadd_wchnstr(r - 1, 0, row, console::Columns);
    }
    if (screen.cursorVisible) {
        curs_set(1);
        leaveok(stdscr, FALSE);
        move(screen.row - 1, screen.column - 1);
    } else {
        curs_set(0);
        leaveok(stdscr, TRUE);
    }
    refresh();
}

std::uint64_t NcursesPresenter::total() const {
    if (!out_) return 0;
    std::fflush(out_);
    struct stat st{};
    fstat(fileno(out_), &st);
    return static_cast<std::uint64_t>(st.st_size);
}

void NcursesPresenter::finish() {
    if (!screen_) return;
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
    std::fclose(out_);
    std::fclose(in_);
    out_ = in_ = nullptr;
}

}  // namespace bench
