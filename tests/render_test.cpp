// The terminal renderer: what a terminal shows after its bytes, what they
// cost, the colour and glyph tables, bells, and the modes it takes and gives
// back.  The shared VT interpreter (vt_screen.h) plays the terminal.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/colours.h"
#include "formats/cp437.h"
#include "terminal/fold.h"
#include "terminal/render.h"
#include "console/screen.h"
#include "vt_screen.h"

using namespace console;
using namespace terminal;
using testing_support::firstCodePoint;
using Term = testing_support::VtScreen;

namespace {

// The colours a terminal shows, in its own (ANSI) order, and the bright
// form of each 8 further on.
enum TerminalColour {
    TermBlack, TermRed, TermGreen, TermYellow, TermBlue, TermMagenta, TermCyan, TermWhite, TermBright = 8
};

// Each console colour as a terminal shows it: the PC's order is not the
// terminal's (its 1 is blue, the terminal's red), brown is the terminal's
// dark yellow and light grey its (dark) white.
struct ShownAs {
    int console;
    int terminal;
};
constexpr ShownAs TerminalColours[16] = {
    {formats::Black, TermBlack},       {formats::Blue, TermBlue},
    {formats::Green, TermGreen},       {formats::Cyan, TermCyan},
    {formats::Red, TermRed},           {formats::Magenta, TermMagenta},
    {formats::Brown, TermYellow},      {formats::Grey, TermWhite},
    {formats::DarkGrey, TermBright + TermBlack},       {formats::LightBlue, TermBright + TermBlue},
    {formats::LightGreen, TermBright + TermGreen},     {formats::LightCyan, TermBright + TermCyan},
    {formats::LightRed, TermBright + TermRed},         {formats::LightMagenta, TermBright + TermMagenta},
    {formats::Yellow, TermBright + TermYellow},        {formats::White, TermBright + TermWhite},
};

// Terminal colour -> console colour number.
constexpr std::array<int, 16> AnsiToConsole = [] {
    std::array<int, 16> t{};
    for (const ShownAs& c : TerminalColours) t[c.terminal] = c.console;
    return t;
}();

bool isBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

// The terminal shows the model: glyphs and colours of non-blank cells,
// blanks blank, black background everywhere, the cursor as the model has it.
::testing::AssertionResult shows(const Term& t, const Screen& s) {
    if (!t.errors().empty()) return ::testing::AssertionFailure() << "terminal errors: " << t.errors();
    if (t.autowrap()) return ::testing::AssertionFailure() << "autowrap is on";
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 1; c <= Columns; ++c) {
            const Term::Cell& tc = t.at(c, r);
            const console::Cell& mc = s.at(c, r);
            auto fail = [&] {
                return ::testing::AssertionFailure()
                       << "cell " << c << "," << r << " model (" << int(mc.ch) << ", " << int(mc.colour)
                       << ") terminal (U+" << std::hex << unsigned(tc.glyph) << std::dec << ", fg "
                       << tc.fg << ", bg " << tc.bg << ", bold " << tc.bold << ")";
            };
            if (tc.bg != 0 || tc.reverse) return fail();
            if (isBlank(mc.ch)) {
                if (tc.glyph != U' ') return fail();
                continue;
            }
            if (tc.glyph != firstCodePoint(formats::cp437ToUtf8(mc.ch)) || tc.fg < 0) return fail();
            int ansi = tc.fg;
            if (t.linuxConsole() && tc.bold && ansi < 8) ansi += 8;
            if (!t.linuxConsole() && tc.bold) return fail();
            if (AnsiToConsole[ansi] != mc.colour) return fail();
        }
    }
    if (s.cursorVisible) {
        if (!t.cursorVisible()) return ::testing::AssertionFailure() << "cursor hidden";
        if (t.column() != s.column || t.row() != s.row)
            return ::testing::AssertionFailure() << "cursor at " << t.column() << "," << t.row()
                                                 << ", output position " << s.column << "," << s.row;
        if (t.linuxConsole() ? t.linuxCursor() != 2 : t.cursorShape() != 6)
            return ::testing::AssertionFailure() << "cursor not a thin line";
    } else if (t.cursorVisible()) {
        return ::testing::AssertionFailure() << "cursor shown";
    }
    return ::testing::AssertionSuccess();
}

// Whether two models look different on a terminal (blanks' colours do not count).
bool looksDifferent(const Screen& a, const Screen& b) {
    if (a.cursorVisible != b.cursorVisible) return true;
    if (a.cursorVisible && (a.column != b.column || a.row != b.row)) return true;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        const console::Cell &x = a.cells[i], &y = b.cells[i];
        if (isBlank(x.ch) && isBlank(y.ch)) continue;
        if (x != y) return true;
    }
    return false;
}

// Fills a terminal with leftovers of someone else's output.
void scribble(Term& t, std::mt19937& rng) {
    t.feedFrame("\x1b[?7h\x1b[1;41;33m");
    for (auto& c : t.cells()) c = Term::Cell{char32_t(U'a' + rng() % 26), int(rng() % 8), 1, true};
    int column = 1 + int(rng() % Columns);
    int row = 1 + int(rng() % static_cast<unsigned>(t.rows()));
    t.feedFrame("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[?25h");
}

// One random change of the kind a program makes.
void mutate(Screen& s, std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto colour = [&] { return static_cast<std::uint8_t>(pick(16)); };
    switch (pick(9)) {
        case 0:   // scattered cells, any byte
            for (int k = pick(20) + 1; k > 0; --k)
                s.at(1 + pick(Columns), 1 + pick(Rows)) = {static_cast<std::uint8_t>(pick(256)), colour()};
            break;
        case 1: {  // a run of text in one colour
            int r = 1 + pick(Rows), c = 1 + pick(Columns), len = 1 + pick(Columns - c + 1);
            std::uint8_t col = colour();
            for (int k = 0; k < len; ++k) s.at(c + k, r) = {static_cast<std::uint8_t>(33 + pick(220)), col};
            break;
        }
        case 2: {  // a filled box, sometimes blank
            int c0 = 1 + pick(Columns), r0 = 1 + pick(Rows);
            int c1 = c0 + pick(Columns - c0 + 1), r1 = r0 + pick(Rows - r0 + 1);
            std::uint8_t ch = pick(3) == 0 ? ' ' : static_cast<std::uint8_t>(176 + pick(4));
            std::uint8_t col = colour();
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) s.at(c, r) = {ch, col};
            break;
        }
        case 3:   // cleared screen
            if (pick(4) == 0) s.cells.fill({' ', colour()});
            break;
        case 4:   // scrolled up a row
            std::copy(s.cells.begin() + Columns, s.cells.end(), s.cells.begin());
            for (int c = 1; c <= Columns; ++c) s.at(c, Rows) = {' ', s.colour};
            break;
        case 5:   // output position moved, cursor shown or hidden
            s.column = 1 + pick(Columns);
            s.row = 1 + pick(Rows);
            if (pick(3) == 0) s.cursorVisible = !s.cursorVisible;
            break;
        case 6:   // blanks recoloured only: nothing to see
            for (auto& c : s.cells)
                if (isBlank(c.ch)) c.colour = colour();
            break;
        case 7:   // the last column and its neighbours
            for (int r = 1; r <= Rows; r += 1 + pick(6)) {
                s.at(Columns, r) = {static_cast<std::uint8_t>(pick(256)), colour()};
                if (pick(2)) s.at(Columns - 1 - pick(3), r) = {static_cast<std::uint8_t>(pick(256)), colour()};
            }
            break;
        case 8: {  // typing at the output position
            s.at(s.column, s.row) = {static_cast<std::uint8_t>(33 + pick(90)), s.colour};
            if (s.column < Columns) ++s.column;
            if (pick(5) == 0) s.colour = colour();
            break;
        }
    }
}

// A screen with text in many colours over most of it.
Screen busyScreen(std::mt19937& rng) {
    Screen s;
    for (auto& c : s.cells)
        c = rng() % 4 == 0 ? console::Cell{' ', 7}
                           : console::Cell{static_cast<std::uint8_t>(33 + rng() % 222),
                                           static_cast<std::uint8_t>(rng() % 16)};
    return s;
}

// A renderer and the terminal it draws on, already taken over.
struct Rig {
    explicit Rig(bool linux = false) : renderer(linux), term(Columns, Rows, linux) { term.feedFrame(renderer.begin()); }
    // A terminal of `rows` rows, one taking UTF-8 or not.
    Rig(bool linux, int rows, bool utf8) : renderer(linux, utf8), term(Columns, rows, linux) {
        renderer.setRows(rows);
        term.feedFrame(renderer.begin());
    }
    std::string show(const Screen& s) {
        std::string bytes = renderer.frame(s);
        term.feedFrame(bytes);
        return bytes;
    }
    Renderer renderer;
    Term term;
};

class RenderBothTerminals : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Terminals, RenderBothTerminals, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LinuxConsole" : "Xterm"; });

}  // namespace

// ---- glyphs ----------------------------------------------------------------

TEST(Cp437, SampleGlyphs) {
    const std::pair<int, std::string_view> samples[] = {
        {219, "█"}, {1, "☺"}, {2, "☻"}, {3, "♥"}, {31, "▼"}, {128, "Ç"}, {176, "░"}, {227, "π"},
        {254, "■"}, {127, "⌂"}, {179, "│"}, {196, "─"}, {201, "╔"}, {188, "╝"}, {158, "₧"},
        {225, "ß"}, {249, "∙"}, {250, "·"}, {0, " "}, {255, " "}, {'A', "A"}, {'~', "~"},
    };
    for (auto [b, glyph] : samples) EXPECT_EQ(formats::cp437ToUtf8(static_cast<std::uint8_t>(b)), glyph) << b;
}

TEST(Cp437, EveryByteIsOneGlyphAndOnlyBlanksShare) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        std::string_view s = formats::cp437ToUtf8(static_cast<std::uint8_t>(b));
        ASSERT_FALSE(s.empty()) << b;
        unsigned char lead = static_cast<unsigned char>(s[0]);
        std::size_t want = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        ASSERT_EQ(s.size(), want) << b;
        for (std::size_t k = 1; k < s.size(); ++k) EXPECT_EQ(static_cast<unsigned char>(s[k]) & 0xC0, 0x80) << b;
        char32_t cp = firstCodePoint(s);
        if (b >= 32 && b < 127) {
            EXPECT_EQ(cp, char32_t(b));
        }
        if (isBlank(static_cast<std::uint8_t>(b))) {
            EXPECT_EQ(cp, U' ') << b;
        } else {
            EXPECT_GE(cp, 0x21u) << b;   // never a control code
            EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " repeats a glyph";
        }
    }
}

// ---- colours -----------------------------------------------------------------

// Every console colour, one cell of it a frame, shows on the terminal as
// that colour: on an xterm bright colours are colours of their own, on the
// Linux console the dark colour in bold.  One SGR sequence sets it.
TEST_P(RenderBothTerminals, EveryConsoleColourShowsAsTheTerminalsColour) {
    const bool linux = GetParam();
    for (const ShownAs& colour : TerminalColours) {
        SCOPED_TRACE("console colour " + std::to_string(colour.console));
        Rig rig(linux);
        Screen s;
        s.cursorVisible = false;
        s.at(1, 1) = {'A', static_cast<std::uint8_t>(colour.console)};
        const int sgrBefore = rig.term.sgrCount();
        rig.show(s);
        EXPECT_EQ(rig.term.errors(), "");
        EXPECT_EQ(rig.term.sgrCount(), sgrBefore + 1);
        const Term::Cell& shown = rig.term.at(1, 1);
        EXPECT_EQ(shown.glyph, U'A');
        if (linux) {
            EXPECT_EQ(shown.fg, colour.terminal % TermBright);
            EXPECT_EQ(shown.bold, colour.terminal >= TermBright);
        } else {
            EXPECT_EQ(shown.fg, colour.terminal);
            EXPECT_FALSE(shown.bold);
        }
        EXPECT_TRUE(shows(rig.term, s));
    }
}

// On the Linux console, from bright back to normal: bold off and the hue
// in one sequence; the same hue only toggles bold.  (One cell a frame, so
// that no drawing order can spare a change.)
TEST(RenderColours, LinuxConsoleChangesOnlyWhatDiffers) {
    Rig rig(true);
    Screen s;
    s.cursorVisible = false;
    s.at(1, 1) = {'A', formats::Yellow};
    rig.show(s);
    s.at(2, 1) = {'B', formats::Blue};
    EXPECT_EQ(rig.show(s), "\x1b[22;34mB");
    s.at(3, 1) = {'C', formats::LightBlue};
    EXPECT_EQ(rig.show(s), "\x1b[1mC");
    EXPECT_TRUE(shows(rig.term, s));
}

TEST_P(RenderBothTerminals, ColourIsSentOnlyWhenItChanges) {
    Rig rig(GetParam());
    Screen s;
    s.cursorVisible = false;
    // One colour with blanks of other colours among it: one SGR.
    const char* text = "ab cd\0ef";
    for (int k = 0; k < 8; ++k) s.at(5 + k, 3) = {static_cast<std::uint8_t>(text[k]), 2};
    s.at(7, 3).colour = 12;
    s.at(10, 3).colour = 5;
    rig.show(s);
    EXPECT_EQ(rig.term.sgrCount(), 2);   // begin's reset and the one colour
    EXPECT_TRUE(shows(rig.term, s));
    // Later text in that colour needs none.
    s.at(30, 10) = {'z', 2};
    EXPECT_EQ(rig.show(s).find('m'), std::string::npos);
    EXPECT_TRUE(shows(rig.term, s));
}

// ---- differences only ---------------------------------------------------------

TEST_P(RenderBothTerminals, RandomScreensAreShownExactly) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        Rig rig(GetParam());
        Screen s, before;
        rig.show(s);
        ASSERT_TRUE(shows(rig.term, s)) << "seed " << seed;
        for (int step = 0; step < 300; ++step) {
            before = s;
            for (int k = 1 + int(rng() % 3); k > 0; --k) mutate(s, rng);
            if (rng() % 40 == 0) {   // someone else wrote on the terminal
                scribble(rig.term, rng);
                rig.renderer.invalidate();
                before = Screen{};
                before.cells.fill({0xDB, 15});   // forces "different"
            }
            std::string bytes = rig.show(s);
            ASSERT_TRUE(shows(rig.term, s)) << "seed " << seed << " step " << step;
            if (!looksDifferent(before, s)) {
                ASSERT_EQ(bytes, "") << "seed " << seed << " step " << step;
            }
        }
    }
}

TEST_P(RenderBothTerminals, UnchangedFrameSendsNothing) {
    std::mt19937 rng(7);
    Rig rig(GetParam());
    Screen s = busyScreen(rng);
    s.column = 80;
    s.row = 25;
    rig.show(s);
    EXPECT_EQ(rig.renderer.frame(s), "");
    // Blanks in another colour look the same.
    for (auto& c : s.cells)
        if (isBlank(c.ch)) c.colour = 13;
    EXPECT_EQ(rig.renderer.frame(s), "");
    // A hidden cursor's position does not matter.
    s.cursorVisible = false;
    EXPECT_NE(rig.renderer.frame(s), "");
    s.column = 3;
    s.row = 4;
    EXPECT_EQ(rig.renderer.frame(s), "");
}

TEST_P(RenderBothTerminals, OneChangedCellCostsFewBytes) {
    std::mt19937 rng(11);
    // The worst case on the Linux console is a bold switch-off as well
    // ("ESC[22;3Xm"): 3 bytes more than the 5 of "ESC[9Xm".
    const std::size_t limit = GetParam() ? 19 : 16;
    Rig rig(GetParam());
    Screen s = busyScreen(rng);
    s.cursorVisible = false;
    rig.show(s);
    for (int k = 0; k < 500; ++k) {
        int c = 1 + int(rng() % Columns), r = 1 + int(rng() % Rows);
        console::Cell next{static_cast<std::uint8_t>(rng() % 256), static_cast<std::uint8_t>(rng() % 16)};
        if (next == s.at(c, r) || (isBlank(next.ch) && isBlank(s.at(c, r).ch))) continue;
        s.at(c, r) = next;
        std::string bytes = rig.show(s);
        ASSERT_FALSE(bytes.empty());
        ASSERT_LE(bytes.size(), limit) << c << "," << r;
        ASSERT_TRUE(shows(rig.term, s));
    }
}

TEST_P(RenderBothTerminals, TypingAtTheCursorSendsJustTheText) {
    Rig rig(GetParam());
    Screen s;
    s.column = 10;
    s.row = 4;
    rig.show(s);
    for (char ch : std::string("hello")) {
        s.at(s.column, 4) = {static_cast<std::uint8_t>(ch), 14};
        ++s.column;   // the output position moves on with each letter
        std::string bytes = rig.show(s);
        EXPECT_TRUE(shows(rig.term, s));
        if (ch == 'h') continue;   // the first letter carries the colour
        EXPECT_EQ(bytes, std::string(1, ch));
    }
}

// The cheapest way to the next changed cell, from (11,5) after drawing (10,5).
TEST(RenderMoves, CheapestForm) {
    struct Case {
        int column, row;
        std::string_view bytes;
    };
    const Case cases[] = {
        {11, 5, "y"},                // already there
        {13, 5, "  y"},              // the two blanks between re-sent
        {20, 5, "\x1b[9Cy"},         // forward
        {9, 5, "\b\by"},             // back over the drawn cell
        {1, 5, "\ry"},
        {3, 5, "\r  y"},             // return, then re-send two blanks
        {40, 5, "\x1b[40Gy"},        // column on this row
        {11, 6, "\ny"},              // line feed keeps the column
        {1, 7, "\n\n\ry"},
        {11, 20, "\x1b[20;11Hy"},    // far below: absolute
        {11, 2, "\x1b[2;11Hy"},      // above: absolute
        {1, 1, "\x1b[Hy"},
        {40, 1, "\x1b[;40Hy"},
        {1, 25, "\x1b[25Hy"},
    };
    for (const Case& c : cases) {
        Rig rig;
        Screen s;
        s.cursorVisible = false;
        s.at(10, 5) = {'x', 7};
        rig.show(s);
        s.at(c.column, c.row) = {'y', 7};
        EXPECT_EQ(rig.show(s), c.bytes) << c.column << "," << c.row;
        EXPECT_TRUE(shows(rig.term, s));
    }
}

// The spans of a frame are drawn in the order that costs least from where
// the last frame left the cursor and colour: an arrow key's update (the
// marker one cell on, the position digit) starts with the digit next to the
// cursor, and a wall placed under the old marker is drawn first when grey
// is the colour in force.
TEST(RenderOrder, CheapestOrderOfSpans) {
    struct Case {
        const char* what;
        std::uint8_t oldCell, oldCellColour;   // what the marker leaves behind
        int colourBefore;                      // colour of one more frame before; -1 none
        std::string_view bytes;
    };
    const Case cases[] = {
        // BS 2 (the digit), then ESC[3;2H and " K": 10 bytes, where row by
        // row would be 17.
        {"arrow", ' ', 7, -1, "\b2\x1b[3;2H K"},
        // Grey in force: the wall first, then blue once for the marker and
        // the digit.
        {"wall", 219, 7, 7, "\x1b[3;2H\xe2\x96\x88\x1b[94mK\x1b[24;76H2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        Screen s;
        s.cursorVisible = false;
        s.at(2, 3) = {'K', 9};
        s.at(76, 24) = {'1', 9};
        rig.show(s);   // ends right of the digit, in blue
        if (c.colourBefore >= 0) {
            // One more cell, so that the frame before ends in its colour.
            s.at(10, 10) = {'x', static_cast<std::uint8_t>(c.colourBefore)};
            rig.show(s);
        }
        s.at(2, 3) = {c.oldCell, c.oldCellColour};
        s.at(3, 3) = {'K', 9};
        s.at(76, 24) = {'2', 9};
        EXPECT_EQ(rig.show(s), c.bytes);
        EXPECT_TRUE(shows(rig.term, s));
    }
}

TEST(RenderMoves, ColumnIsNotTrustedAfterTheLastColumn) {
    Rig rig;
    Screen s;
    s.cursorVisible = false;
    s.at(80, 3) = {'x', 7};
    rig.show(s);
    s.at(79, 3) = {'y', 7};
    EXPECT_EQ(rig.show(s), "\x1b[79Gy");   // not a backspace from an unknown column
    s.at(80, 3) = {'z', 7};
    rig.show(s);
    s.at(2, 4) = {'w', 7};
    EXPECT_EQ(rig.show(s), "\n\r w");   // the blank at column 1 re-sent
    EXPECT_TRUE(shows(rig.term, s));
}

TEST_P(RenderBothTerminals, ClearingIsCheap) {
    std::mt19937 rng(3);
    Rig rig(GetParam());
    Screen s = busyScreen(rng);
    s.cursorVisible = false;
    rig.show(s);
    // The lower part of a row and everything below: a few erases.
    for (int c = 40; c <= Columns; ++c) s.at(c, 12) = {' ', 3};
    for (int r = 13; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) s.at(c, r) = {' ', 3};
    EXPECT_LE(rig.show(s).size(), 12u);
    EXPECT_TRUE(shows(rig.term, s));
    // The whole screen.
    s.cells.fill({' ', 7});
    EXPECT_LE(rig.show(s).size(), 8u);
    EXPECT_TRUE(shows(rig.term, s));
    // The end of one row only.
    s = busyScreen(rng);
    rig.show(s);
    for (int c = 20; c <= Columns; ++c) s.at(c, 7) = {0, 1};
    EXPECT_LE(rig.show(s).size(), 16u);
    EXPECT_TRUE(shows(rig.term, s));
}

// ---- cursor ---------------------------------------------------------------------

TEST_P(RenderBothTerminals, CursorFollowsTheOutputPosition) {
    const bool linux = GetParam();
    const std::string shape = linux ? "\x1b[?2c" : "\x1b[6 q";
    Rig rig(linux);
    Screen s;
    s.column = 5;
    s.row = 6;
    std::string first = rig.show(s);
    EXPECT_NE(first.find(shape + "\x1b[?25h"), std::string::npos);
    EXPECT_TRUE(shows(rig.term, s));
    s.column = 70;
    EXPECT_EQ(rig.show(s).find("\x1b[?25"), std::string::npos);   // only moved
    EXPECT_TRUE(shows(rig.term, s));
    s.cursorVisible = false;
    EXPECT_EQ(rig.show(s), "\x1b[?25l");
    s.column = 1;
    s.row = 1;
    s.at(40, 20) = {'q', 7};
    std::string drawn = rig.show(s);
    EXPECT_EQ(drawn.find("\x1b[?25"), std::string::npos);
    EXPECT_TRUE(shows(rig.term, s));
    s.cursorVisible = true;
    std::string again = rig.show(s);
    EXPECT_EQ(again, "\x1b[H\x1b[?25h");   // shape already set
    EXPECT_TRUE(shows(rig.term, s));
}

// ---- bells ----------------------------------------------------------------------

TEST(RenderBell, OneByteForEachBell) {
    Rig rig;
    Screen s;
    rig.show(s);
    rig.renderer.bell();
    rig.renderer.bell();
    EXPECT_EQ(rig.show(s), "\a\a");
    EXPECT_EQ(rig.show(s), "");
    rig.renderer.bell();
    s.at(3, 3) = {'b', 4};
    std::string bytes = rig.show(s);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\a'), 1);
    EXPECT_EQ(rig.term.bells(), 3);
    EXPECT_TRUE(shows(rig.term, s));
}

// ---- taking over, repainting, giving back -------------------------------------------

TEST_P(RenderBothTerminals, BeginLeavesABlankBlackScreen) {
    std::mt19937 rng(5);
    Renderer renderer(GetParam());
    Term term(Columns, Rows, GetParam());
    scribble(term, rng);
    term.feedFrame(renderer.begin());
    EXPECT_EQ(term.errors(), "");
    EXPECT_FALSE(term.autowrap());
    EXPECT_FALSE(term.cursorVisible());
    EXPECT_FALSE(term.bold());
    EXPECT_EQ(term.background(), 0);
    for (const auto& c : term.cells()) {
        ASSERT_EQ(c.glyph, U' ');
        ASSERT_EQ(c.bg, 0);
    }
    // A blank model then needs nothing.
    Screen s;
    s.cursorVisible = false;
    EXPECT_EQ(renderer.frame(s), "");
}

TEST_P(RenderBothTerminals, InvalidateRepaintsEverything) {
    std::mt19937 rng(9);
    Rig rig(GetParam());
    Screen s = busyScreen(rng);
    s.column = 33;
    s.row = 17;
    rig.show(s);
    scribble(rig.term, rng);   // e.g. a notice drawn over it, modes changed
    rig.term.feedFrame("\x1b[?25l");
    EXPECT_EQ(rig.renderer.frame(s), "");   // not known to the renderer yet
    rig.renderer.invalidate();
    rig.show(s);
    EXPECT_TRUE(shows(rig.term, s));
    EXPECT_EQ(rig.renderer.frame(s), "");
}

TEST_P(RenderBothTerminals, EndRestoresTheTerminal) {
    const bool linux = GetParam();
    Rig rig(linux);
    Screen s;
    s.cursorVisible = false;
    s.at(1, 1) = {'a', 12};
    rig.show(s);
    s.at(2, 1) = {'b', 10};   // still drawn by the last frame
    s.column = 7;
    s.row = 9;
    std::string bytes = rig.renderer.end(s);
    rig.term.feedFrame(bytes);
    EXPECT_EQ(rig.term.errors(), "");
    EXPECT_TRUE(rig.term.autowrap());
    EXPECT_TRUE(rig.term.cursorVisible());
    EXPECT_EQ(rig.term.foreground(), -1);
    EXPECT_EQ(rig.term.background(), -1);
    EXPECT_FALSE(rig.term.bold());
    EXPECT_EQ(linux ? rig.term.linuxCursor() : rig.term.cursorShape(), 0);
    EXPECT_EQ(rig.term.column(), 7);
    EXPECT_EQ(rig.term.row(), 9);
    EXPECT_EQ(rig.term.at(2, 1).glyph, U'b');
    for (std::string_view part : {"\x1b[0m", "\x1b[?7h", "\x1b[?25h"})
        EXPECT_NE(bytes.find(part), std::string::npos) << part;
}

// ---- 24 rows and terminals without UTF-8 -------------------------------------------

namespace {

bool blankRow(const Screen& s, int r) {
    for (int c = 1; c <= Columns; ++c)
        if (!isBlank(s.at(c, r).ch)) return false;
    return true;
}

// The row a 24-row terminal leaves out, by the rule: the lowest blank row
// that does not hold the visible cursor, else the top row.
int expectedFold(const Screen& s, bool cursorShown) {
    for (int r = Rows; r >= 1; --r)
        if (!(cursorShown && r == s.row) && blankRow(s, r)) return r;
    return 1;
}

// What a terminal cell must show for a model cell, in UTF-8 or plain ASCII.
::testing::AssertionResult cellShows(const Term& t, const Term::Cell& tc, const console::Cell& mc, bool utf8) {
    auto fail = [&](const char* what) {
        return ::testing::AssertionFailure()
               << what << ": model (" << int(mc.ch) << ", " << int(mc.colour) << ") terminal (U+" << std::hex
               << unsigned(tc.glyph) << std::dec << ", fg " << tc.fg << ", bg " << tc.bg << ", bold " << tc.bold
               << ", reverse " << tc.reverse << ")";
    };
    if (tc.bg != 0) return fail("background not black");
    if (isBlank(mc.ch)) return tc.glyph == U' ' && !tc.reverse ? ::testing::AssertionSuccess() : fail("blank");
    char32_t glyph = firstCodePoint(formats::cp437ToUtf8(mc.ch));
    bool reverse = false;
    if (!utf8) {
        reverse = mc.ch == 219;
        glyph = reverse ? U' ' : mc.ch >= 32 && mc.ch < 127 ? char32_t(mc.ch) : U'?';
    }
    if (tc.glyph != glyph || tc.reverse != reverse) return fail("glyph");
    if (tc.fg < 0) return fail("no colour");
    int ansi = tc.fg;
    if (t.linuxConsole() && tc.bold && ansi < 8) ansi += 8;
    if (!t.linuxConsole() && tc.bold) return fail("bold");
    if (AnsiToConsole[ansi] != mc.colour) return fail("colour");
    return ::testing::AssertionSuccess();
}

// The terminal (24 or 25 rows) shows the model: at 24 rows every row but the
// one the rule leaves out, the rows below it one higher; the cursor on the
// terminal row of the output position.
::testing::AssertionResult showsOn(const Term& t, const Screen& s, bool utf8, bool ending = false) {
    if (!t.errors().empty()) return ::testing::AssertionFailure() << "terminal errors: " << t.errors();
    if (!t.outOfRange().empty()) return ::testing::AssertionFailure() << "off the screen: " << t.outOfRange().front();
    const int fold = t.rows() < Rows ? expectedFold(s, ending || s.cursorVisible) : 0;
    for (int tr = 1; tr <= t.rows(); ++tr) {
        const int mr = fold != 0 && tr >= fold ? tr + 1 : tr;
        for (int c = 1; c <= Columns; ++c) {
            auto ok = cellShows(t, t.at(c, tr), s.at(c, mr), utf8);
            if (!ok) return ok << " at column " << c << ", terminal row " << tr << ", model row " << mr;
        }
    }
    const int cursorRow = fold == 0 || s.row < fold ? s.row : s.row == fold ? std::min(s.row, t.rows()) : s.row - 1;
    if (s.cursorVisible && !ending) {
        if (!t.cursorVisible()) return ::testing::AssertionFailure() << "cursor hidden";
        if (t.column() != s.column || t.row() != cursorRow)
            return ::testing::AssertionFailure() << "cursor at " << t.column() << "," << t.row() << ", want " << s.column
                                                 << "," << cursorRow << " (fold " << fold << ")";
    } else if (!ending && t.cursorVisible()) {
        return ::testing::AssertionFailure() << "cursor shown";
    }
    return ::testing::AssertionSuccess();
}

// The editor's layout: text everywhere but row 23.
Screen editorLike(std::mt19937& rng) {
    Screen s = busyScreen(rng);
    for (int c = 1; c <= Columns; ++c) s.at(c, 23) = {' ', 7};
    s.cursorVisible = false;
    return s;
}

struct Terminal {
    bool linux, utf8;
};
class RenderFolded : public ::testing::TestWithParam<Terminal> {};
INSTANTIATE_TEST_SUITE_P(Terminals, RenderFolded,
                         ::testing::Values(Terminal{false, true}, Terminal{true, true}, Terminal{false, false},
                                           Terminal{true, false}),
                         [](const auto& info) {
                             return std::string(info.param.linux ? "LinuxConsole" : "Xterm") +
                                    (info.param.utf8 ? "Utf8" : "Ascii");
                         });

}  // namespace

TEST(RenderFold, LeftOutRowIsTheLowestBlankRowWithoutTheCursor) {
    struct Case {
        const char* what;
        std::vector<int> blankRows;   // every other row holds text
        int cursorRow;
        bool cursorVisible, cursorShown;
        int fold;
    };
    const Case cases[] = {
        {"the editor: row 23", {23}, 3, false, false, 23},
        {"title and menu: the bottom row", {2, 4, 25}, 24, true, false, 25},
        {"the visible cursor's row is kept", {10, 25}, 25, true, false, 10},
        {"a hidden cursor does not count", {10, 25}, 25, false, false, 25},
        {"at the end the cursor counts", {10, 25}, 25, false, true, 10},
        {"no blank row: the top row", {}, 5, true, false, 1},
        {"only the cursor's row is blank: the top row", {7}, 7, true, false, 1},
    };
    for (const Case& k : cases) {
        Screen s;
        for (auto& c : s.cells) c = {'x', 7};
        for (int r : k.blankRows)
            for (int c = 1; c <= Columns; ++c) s.at(c, r) = {static_cast<std::uint8_t>(c % 2 ? ' ' : 255), 4};
        s.row = k.cursorRow;
        s.cursorVisible = k.cursorVisible;
        EXPECT_EQ(foldedRow(s, k.cursorVisible || k.cursorShown), k.fold) << k.what;
    }
}

TEST(RenderFold, RowMappings) {
    // Left-out row 23: rows below it one higher; the left-out row itself
    // maps to the place it would take.
    EXPECT_EQ(modelRowFor(22, 23), 22);
    EXPECT_EQ(modelRowFor(23, 23), 24);
    EXPECT_EQ(modelRowFor(24, 23), 25);
    EXPECT_EQ(modelRowFor(24, 0), 24);
    EXPECT_EQ(terminalRowFor(22, 23), 22);
    EXPECT_EQ(terminalRowFor(23, 23), 23);
    EXPECT_EQ(terminalRowFor(25, 23), 24);
    EXPECT_EQ(terminalRowFor(25, 25), 24);
    EXPECT_EQ(terminalRowFor(1, 1), 1);
    for (int r = 1; r <= Rows; ++r) EXPECT_EQ(terminalRowFor(r, 0), r);
    for (int fold = 1; fold <= Rows; ++fold)
        for (int t = 1; t <= FoldedRows; ++t) EXPECT_EQ(terminalRowFor(modelRowFor(t, fold), fold), t);
}

TEST_P(RenderFolded, RandomScreensAreShownExactly) {
    const auto [linux, utf8] = GetParam();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        Rig rig(linux, FoldedRows, utf8);
        Screen s;
        rig.show(s);
        ASSERT_TRUE(showsOn(rig.term, s, utf8)) << "seed " << seed;
        for (int step = 0; step < 300; ++step) {
            for (int k = 1 + int(rng() % 3); k > 0; --k) mutate(s, rng);
            if (rng() % 3 == 0) {   // a whole row blanked or filled: the left-out row moves
                const int r = 1 + int(rng() % Rows);
                const bool blank = rng() % 2;
                for (int c = 1; c <= Columns; ++c)
                    s.at(c, r) = {static_cast<std::uint8_t>(blank ? ' ' : 33 + rng() % 222), std::uint8_t(rng() % 16)};
            }
            if (rng() % 40 == 0) {
                scribble(rig.term, rng);
                rig.renderer.invalidate();
            }
            rig.show(s);
            ASSERT_TRUE(showsOn(rig.term, s, utf8)) << "seed " << seed << " step " << step;
            ASSERT_EQ(rig.renderer.frame(s), "") << "seed " << seed << " step " << step;
            const int fold = expectedFold(s, s.cursorVisible);
            for (int t = 1; t <= FoldedRows; ++t) ASSERT_EQ(rig.renderer.modelRow(t), t < fold ? t : t + 1);
        }
        rig.term.feedFrame(rig.renderer.end(s));
        ASSERT_TRUE(showsOn(rig.term, s, utf8, true)) << "seed " << seed;
        EXPECT_EQ(rig.term.row(), rig.renderer.terminalRow(s.row));
        EXPECT_EQ(rig.term.column(), s.column);
    }
}

// The cursor and every move land on the terminal row of the model row.
TEST(RenderFold, CursorAddressing) {
    struct Case {
        int modelRow, terminalRow;
        std::string_view bytes;   // from (1, 1) to column 10
    };
    const Case cases[] = {
        {5, 5, "\x1b[5;10H"}, {22, 22, "\x1b[22;10H"}, {24, 23, "\x1b[23;10H"}, {25, 24, "\x1b[24;10H"},
    };
    for (const Case& k : cases) {
        std::mt19937 rng(4);
        Rig rig(false, FoldedRows, true);
        Screen s = editorLike(rng);
        s.cursorVisible = true;
        s.column = 1;
        s.row = 1;
        rig.show(s);
        s.column = 10;
        s.row = k.modelRow;
        EXPECT_EQ(rig.show(s), k.bytes) << k.modelRow;
        EXPECT_EQ(rig.term.row(), k.terminalRow);
        EXPECT_TRUE(showsOn(rig.term, s, true));
        // A changed cell on that row goes to the same terminal row.
        s.at(40, k.modelRow) = {'#', 12};
        rig.show(s);
        EXPECT_EQ(rig.term.at(40, k.terminalRow).glyph, U'#') << k.modelRow;
        EXPECT_TRUE(showsOn(rig.term, s, true));
    }
}

// When the left-out row changes, the rows in between move on the terminal
// (delete and insert line) instead of being drawn again: the bytes are
// those of the lines that are new on the terminal, plus a few.
TEST_P(RenderFolded, ChangeOfTheLeftOutRowMovesTheRowsBetween) {
    const auto [linux, utf8] = GetParam();
    struct Case {
        int oldBlank, newBlank;
    };
    const Case cases[] = {{25, 23}, {23, 25}, {5, 20}, {20, 5}, {24, 1}, {1, 24}, {12, 13}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.oldBlank) + " -> " + std::to_string(k.newBlank));
        std::mt19937 rng(static_cast<unsigned>(k.oldBlank * 31 + k.newBlank));
        Screen s = busyScreen(rng);
        s.cursorVisible = false;
        for (int c = 1; c <= Columns; ++c) s.at(c, k.oldBlank) = {' ', 7};
        Rig rig(linux, FoldedRows, utf8);
        rig.show(s);
        ASSERT_TRUE(showsOn(rig.term, s, utf8));
        // The old blank row gets text, the new one is blanked.
        Screen next = busyScreen(rng);
        next.cursorVisible = false;
        for (int r = 1; r <= Rows; ++r)
            if (r != k.oldBlank) std::copy_n(&s.at(1, r), Columns, &next.at(1, r));
        for (int c = 1; c <= Columns; ++c) next.at(c, k.newBlank) = {' ', 7};
        std::string bytes = rig.show(next);
        ASSERT_TRUE(showsOn(rig.term, next, utf8));
        // What the lines that are new on the terminal cost on their own: the
        // row no longer left out and, when the rows move down, the bottom
        // row, which insert-line pushes off the terminal.
        Screen alone;
        alone.cursorVisible = false;
        std::copy_n(&next.at(1, k.oldBlank), Columns, &alone.at(1, k.oldBlank));
        if (k.newBlank > k.oldBlank && k.newBlank <= FoldedRows) std::copy_n(&next.at(1, Rows), Columns, &alone.at(1, Rows));
        Rig fresh(linux, Rows, utf8);
        const std::size_t limit = fresh.show(alone).size() + 24;
        if (std::abs(k.oldBlank - k.newBlank) > 2) {
            EXPECT_LE(bytes.size(), limit);
            EXPECT_TRUE(bytes.find("\x1b[M") != std::string::npos || bytes.find("\x1b[L") != std::string::npos);
        }
    }
}

// The editor after the menu on an 80 x 24 terminal: the two rows below the
// maze move up one, the rest is drawn once.
TEST(RenderFold, MenuToEditorMovesTheKeyHelpUp) {
    std::mt19937 rng(8);
    Screen menu;
    menu.cursorVisible = false;
    for (int c = 1; c <= 20; ++c) menu.at(c, 24) = {'m', 9};
    Rig rig(false, FoldedRows, true);
    rig.show(menu);
    Screen editor = editorLike(rng);
    for (int c = 1; c <= 20; ++c) editor.at(c, 24) = {'m', 9};   // this row stays as it was
    std::string bytes = rig.show(editor);
    EXPECT_TRUE(showsOn(rig.term, editor, true));
    EXPECT_EQ(bytes.find("\x1b[L"), std::string::npos);
    // Row 24 moved up by one delete-line instead of being drawn again.
    EXPECT_NE(bytes.find("\x1b[M"), std::string::npos);
    EXPECT_EQ(bytes.find("mmmmmmmmmm"), std::string::npos) << "row 24 drawn again";
}

// Hidden at the end on the only blank row, the cursor still comes out on a
// row the terminal shows, the one of the output position.
TEST_P(RenderFolded, EndPutsTheCursorOnAShownRow) {
    const auto [linux, utf8] = GetParam();
    std::mt19937 rng(12);
    Screen s = busyScreen(rng);
    for (int r : {10, 20})
        for (int c = 1; c <= Columns; ++c) s.at(c, r) = {' ', 7};
    s.cursorVisible = false;
    s.column = 7;
    s.row = 20;
    Rig rig(linux, FoldedRows, utf8);
    rig.show(s);
    EXPECT_EQ(rig.renderer.modelRow(20), 21);   // row 20 left out while the cursor is hidden
    rig.term.feedFrame(rig.renderer.end(s));
    EXPECT_TRUE(showsOn(rig.term, s, utf8, true));
    EXPECT_EQ(rig.renderer.modelRow(10), 11);   // now row 10 is
    EXPECT_EQ(rig.term.row(), 19);
    EXPECT_EQ(rig.term.column(), 7);
    EXPECT_TRUE(rig.term.cursorVisible());
}

// 25 rows and more: byte for byte what a renderer that knows nothing of
// folding sends.
TEST(RenderFold, TallTerminalsShowTheModelAsItIs) {
    for (int rows : {25, 26, 60}) {
        std::mt19937 rng(21), same(21);
        Renderer plain, sized;
        sized.setRows(rows);
        EXPECT_EQ(plain.begin(), sized.begin());
        Screen s;
        for (int step = 0; step < 200; ++step) {
            mutate(s, rng);
            ASSERT_EQ(plain.frame(s), sized.frame(s)) << rows << " rows, step " << step;
            ASSERT_EQ(sized.modelRow(24), 24);
        }
        EXPECT_EQ(plain.end(s), sized.end(s));
    }
}

// From 24 rows to 25 and back: each change repaints the whole model.
TEST(RenderFold, ResizeRepaintsEachTime) {
    std::mt19937 rng(6);
    Screen s = editorLike(rng);
    Renderer renderer;
    for (int rows : {24, 25, 24}) {
        renderer.setRows(rows);
        Term term(Columns, rows, false);
        scribble(term, rng);
        term.feedFrame(renderer.frame(s));
        EXPECT_TRUE(showsOn(term, s, true)) << rows;
    }
}

// ---- terminals without UTF-8 ----

TEST_P(RenderBothTerminals, EveryByteInPlainAscii) {
    Rig rig(GetParam(), Rows, false);
    Screen s;
    s.cursorVisible = false;
    for (int b = 0; b < 256; ++b) s.at(1 + b % 64, 2 + b / 64) = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b % 16)};
    std::string bytes = rig.show(s);
    EXPECT_TRUE(showsOn(rig.term, s, false));
    EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    s.column = 3;
    s.row = 4;
    s.cursorVisible = true;
    bytes = rig.show(s) + rig.renderer.end(s);
    EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

TEST(RenderAscii, FullBlocksAreReverseBlanksInTheirColour) {
    Rig rig(false, Rows, false);
    Screen s;
    s.cursorVisible = false;
    for (int c = 1; c <= Columns; ++c) s.at(c, 2) = {219, 7};
    s.at(1, 3) = {'A', 7};
    s.at(3, 3) = {219, 14};
    s.at(4, 3) = {219, 14};
    s.at(6, 3) = {1, 9};   // a smiley has no ASCII glyph
    // The blank between the blocks and the smiley is stepped over, not
    // re-sent: a space in reverse video would show as a block.
    EXPECT_EQ(rig.show(s), "\n\x1b[7;37m" + std::string(80, ' ') + "\n\r\x1b[27mA \x1b[7;93m  \x1b[C\x1b[27;94m?");
    EXPECT_TRUE(showsOn(rig.term, s, false));
    // A blank drawn over a block, or an erase, never in reverse video.
    s.at(4, 3) = {' ', 14};
    for (int c = 20; c <= Columns; ++c) s.at(c, 2) = {' ', 7};
    rig.show(s);
    EXPECT_TRUE(showsOn(rig.term, s, false));
    // The Linux console: bold for the bright colour, with the reverse video.
    Rig console(true, Rows, false);
    Screen b;
    b.cursorVisible = false;
    b.at(1, 1) = {219, 7};
    b.at(2, 1) = {219, 14};
    b.at(3, 1) = {'x', 14};
    EXPECT_EQ(console.show(b), "\x1b[7;37m \x1b[1;33m \x1b[27mx");
    EXPECT_TRUE(showsOn(console.term, b, false));
}

// ---- other characters: typed characters without a code page 437 glyph ----

namespace {

// What a terminal shows for an other character: itself where it takes one
// cell of a UTF-8 terminal, "?" everywhere else.
char32_t otherShown(char32_t c, bool utf8) {
    const bool narrow = c == U'\u0142' || c == U'\u017c' || c == U'\u20ac' || c == U'\u0105' || c == U'\u2665';
    return utf8 && narrow ? c : U'?';
}

// Every cell as cellShows checks it, other characters as otherShown says.
::testing::AssertionResult showsOthers(const Term& t, const Screen& s, bool utf8) {
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns; ++c) {
            const Term::Cell& tc = t.at(c, r);
            const console::Cell& mc = s.at(c, r);
            if (!isOtherCharacter(mc)) {
                auto ok = cellShows(t, tc, mc, utf8);
                if (!ok) return ok << " at " << c << "," << r;
                continue;
            }
            const char32_t want = otherShown(s.others.of(mc), utf8);
            int ansi = tc.fg;
            if (t.linuxConsole() && tc.bold && ansi >= 0 && ansi < 8) ansi += 8;
            if (tc.glyph != want || tc.reverse || tc.bg != 0 || ansi < 0 || AnsiToConsole[ansi] != (mc.colour & 15))
                return ::testing::AssertionFailure() << "other character at " << c << "," << r << ": U+" << std::hex
                                                     << unsigned(tc.glyph) << " for U+" << unsigned(s.others.of(mc));
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Narrow letters as themselves; wide, combining and formatting characters
// (and everything without UTF-8) as "?", one cell each, so what follows them
// stands where the model has it.
TEST_P(RenderFolded, OtherCharactersShowAsThemselvesOrQuestionMarks) {
    const auto [linux, utf8] = GetParam();
    const char32_t typed[] = {U'\u0142', U'\u20ac', U'\U0001F600', U'\u4e2d', U'\u0301', U'\u200b', U'\u202e',
                              U'\u0085', U'\u2665', U'\u017c'};
    for (int rows : {Rows, FoldedRows}) {
        Rig rig(linux, rows, utf8);
        Screen s;
        s.cursorVisible = false;
        for (int row = 1; row <= Rows; ++row) s.at(1, row) = {'|', 7};   // no blank row: a 24-row terminal leaves out the top
        int column = 5;
        for (char32_t c : typed) {
            s.at(column++, 3) = s.others.cellFor(c, 14);
            s.at(column++, 3) = {'x', 12};
        }
        const std::string bytes = rig.show(s);
        const int row = rows == Rows ? 3 : 2;
        for (std::size_t k = 0; k < std::size(typed); ++k) {
            EXPECT_EQ(rig.term.at(5 + 2 * static_cast<int>(k), row).glyph, otherShown(typed[k], utf8)) << k;
            EXPECT_EQ(rig.term.at(6 + 2 * static_cast<int>(k), row).glyph, U'x') << k;
        }
        if (!utf8) {
            EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; }));
        }
        EXPECT_EQ(rig.renderer.frame(s), "") << "an unchanged screen sends nothing";
    }
}

// Random typing of other characters among code page 437 text, the same cell
// getting another character: the terminal shows each frame exactly and an
// unchanged frame costs nothing.  More characters than one page of the
// table holds, so cells whose place byte is the full block's (219) or a
// control byte appear too.
TEST_P(RenderFolded, RandomOtherCharactersAreShownExactly) {
    const auto [linux, utf8] = GetParam();
    const char32_t letters[] = {U'\u0142', U'\u017c', U'\u20ac', U'\u0105', U'\u2665'};
    std::mt19937 rng(99);
    Rig rig(linux, Rows, utf8);
    Screen s;
    s.cursorVisible = false;
    for (int step = 0; step < 400; ++step) {
        for (int k = 0; k < 6; ++k) {
            // Mostly the five narrow letters; else one of 600 wide CJK ones.
            const char32_t c = rng() % 3 ? letters[rng() % 5] : char32_t(0x4E00 + rng() % 600);
            const int col = 1 + int(rng() % Columns), row = 1 + int(rng() % Rows);
            if (rng() % 4 == 0) s.at(col, row) = {static_cast<std::uint8_t>(33 + rng() % 200), std::uint8_t(rng() % 16)};
            else s.at(col, row) = s.others.cellFor(c, std::uint8_t(rng() % 16));
        }
        rig.show(s);
        ASSERT_TRUE(showsOthers(rig.term, s, utf8)) << "step " << step;
        ASSERT_EQ(rig.renderer.frame(s), "") << "step " << step;
    }
    EXPECT_GT(s.others.places().size(), std::size_t(console::OtherCharacters::PlacesPerPage));
}

// A screen whose table of other characters is another one (a second
// screen shown by the same renderer) is painted anew, not taken for the
// cells already shown.
TEST(RenderOtherCharacters, AnotherTableRepaints) {
    Rig rig;
    Screen a, b;
    a.cursorVisible = b.cursorVisible = false;
    a.at(1, 1) = a.others.cellFor(U'\u0142', 7);
    b.at(1, 1) = b.others.cellFor(U'\u20ac', 7);
    ASSERT_EQ(a.at(1, 1), b.at(1, 1)) << "the same place in both tables";
    rig.show(a);
    EXPECT_EQ(rig.term.at(1, 1).glyph, U'\u0142');
    rig.show(b);
    EXPECT_EQ(rig.term.at(1, 1).glyph, U'\u20ac');
    EXPECT_TRUE(showsOthers(rig.term, b, true));
}

// A copy of the screen shown holds the same table: shown, it costs nothing.
// Once the two tables have each given the same place to another character,
// showing one after the other paints that place anew.
TEST(RenderOtherCharacters, CopiesGrownApartRepaint) {
    Rig rig;
    Screen a;
    a.cursorVisible = false;
    a.at(1, 1) = a.others.cellFor(U'\u0142', 7);
    rig.show(a);
    Screen b = a;
    EXPECT_EQ(rig.renderer.frame(b), "");
    a.at(2, 1) = a.others.cellFor(U'\u20ac', 7);
    b.at(2, 1) = b.others.cellFor(U'\u017c', 7);
    ASSERT_EQ(a.at(2, 1), b.at(2, 1)) << "the same place in both tables";
    rig.show(a);
    EXPECT_EQ(rig.term.at(2, 1).glyph, U'\u20ac');
    rig.show(b);
    EXPECT_EQ(rig.term.at(2, 1).glyph, U'\u017c');
    EXPECT_TRUE(showsOthers(rig.term, b, true));
}
