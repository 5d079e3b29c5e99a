// Line input and number input on the console model: echo, the edit point,
// the erasing keys, the line limit and the number syntax with its error end.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "formats/utf8.h"
#include "formats/cp437.h"
#include "scripted_backend.h"
#include "job_helpers.h"
#include "runtime/run_error.h"
#include "support.h"

using namespace console;
using namespace script;
using job_helpers::isReport;
using testing_support::Bytes;
using testing_support::rowText;
using testing_support::textAt;

namespace {

// Feeds scripted keys to the console's line and number input, then checks both the value returned
// and what is left on the model: cells, colour and output position. The keys go into the backend
// first, and the read call then takes them from there, so a script must be queued before the call.
// A script that lacks Enter ends in ScriptExhausted, which lets a test look at a line still being
// edited. Derived fixtures reuse the same backend and model for UTF-8 typing and for numbers.
// Loops over cases reset the model before each one, since text left on the screen would spoil the
// next comparison.
class LineInput : public testing_support::ScriptedConsoleTest {
protected:
    // readLine(maximum) on the scripted keys; every key must be taken.
    std::string typed(const Bytes& codes, int maximum = 255) {
        backend.add(codes);
        std::string result = readLine(maximum);
        // A right result is not enough: a reader that stopped early would leave keys behind, and
        // the next call in a loop would read them as its own.
        EXPECT_EQ(backend.keysLeft(), 0u) << "keys left after Enter";
        return result;
    }
};

// ---- readLine: echo and the edit point ---------------------------------

TEST_F(LineInput, EchoesFromTheOutputPositionInTheCurrentColour) {
    gotoXY(10, 4);
    setTextColor(14);
    backend.add(text("abc"));
    // With no Enter in the script, the reader asks for one key too many and the exception leaves
    // the screen as it stood in mid-line.
    EXPECT_THROW(readLine(255), ScriptExhausted);  // still waiting for Enter
    EXPECT_TRUE(textAt(model(), 10, 4, "abc", 14));
    // Columns 9 and 13 are the cells just before and just after the echo, so a start that is one
    // off, or a stray extra character, shows here.
    EXPECT_EQ(model().at(9, 4).ch, ' ');
    EXPECT_EQ(model().at(13, 4).ch, ' ');
    EXPECT_EQ(model().column, 13) << "the edit point follows the echo";
    EXPECT_EQ(model().row, 4);
}

TEST_F(LineInput, EnterEndsTheLineAtColumnOneOfTheNextRow) {
    gotoXY(20, 7);
    EXPECT_EQ(typed(text("word") + Bytes{Enter}), "word");
    EXPECT_EQ(model().column, 1);
    EXPECT_EQ(model().row, 8);
    EXPECT_TRUE(textAt(model(), 20, 7, "word"));
}

TEST_F(LineInput, EnterOnRow25Scrolls) {
    gotoXY(1, 1);
    writeText("top");
    gotoXY(5, 25);
    EXPECT_EQ(typed(text("xy") + Bytes{Enter}), "xy");
    EXPECT_EQ(model().row, 25);
    EXPECT_EQ(model().column, 1);
    // Row 25 is the last one, so Enter moves the screen up instead of the position down: "xy"
    // typed on row 25 is found on row 24, and "top" leaves row 1.
    EXPECT_EQ(model().scrolls, 1u);
    EXPECT_TRUE(textAt(model(), 5, 24, "xy"));
    EXPECT_EQ(rowText(model(), 25), std::string(80, ' '));
    EXPECT_NE(rowText(model(), 1).substr(0, 3), "top");
}

TEST_F(LineInput, EditingKeysGiveTheExpectedLineAndScreen) {
    struct Case {
        const char* name;
        Bytes keys;
        std::string result;
        std::string screen;  // from the line's start, blanks included
    };
    // Trailing blanks in the screen column check cells past the result. "abcd" erased by Escape
    // and followed by "z" must show "z" and four blanks: three cells wiped and one never used. For
    // "overwrite two, end, append", Home goes back to "a", "12" replaces "ab" to give "12cd", and
    // End puts the "e" after the "d".
    const Case cases[] = {
        {"left then overwrite", text("abc") + left() + text("X") + Bytes{Enter}, "abX", "abX "},
        {"home then overwrite", text("abc") + extended(71) + text("Z") + Bytes{Enter}, "Zbc", "Zbc "},
        {"overwrite two, end, append",
         text("abcd") + extended(71) + text("12") + extended(79) + text("e") + Bytes{Enter}, "12cde", "12cde "},
        {"left then right then append", text("ab") + left() + right() + text("c") + Bytes{Enter}, "abc", "abc "},
        {"left stops at the start", text("ab") + left() + left() + left() + text("X") + Bytes{Enter}, "Xb", "Xb "},
        {"right stops at the end", text("ab") + right() + text("c") + Bytes{Enter}, "abc", "abc "},
        {"backspace at the end", text("abc") + Bytes{Backspace} + Bytes{Enter}, "ab", "ab  "},
        {"backspace twice then type", text("abc") + Bytes{Backspace, Backspace} + text("Q") + Bytes{Enter}, "aQ",
         "aQ  "},
        {"backspace inside does nothing", text("abc") + left() + Bytes{Backspace} + Bytes{Enter}, "abc", "abc "},
        {"backspace on an empty line", Bytes{Backspace} + text("a") + Bytes{Enter}, "a", "a "},
        {"escape erases the line", text("abcd") + Bytes{Escape} + text("z") + Bytes{Enter}, "z", "z    "},
        {"escape after moving left", text("abcd") + left() + left() + Bytes{Escape} + text("yy") + Bytes{Enter},
         "yy", "yy   "},
        // Extended keys other than Left/Right/Home/End: their scan codes
        // (72 'H', 80 'P', 59 ';', 83 'S') must not become characters.
        {"other extended keys ignored",
         text("a") + up() + down() + extended(59) + extended(83) + text("b") + Bytes{Enter}, "ab", "ab "},
    };
    for (const Case& c : cases) {
        resetModel();
        gotoXY(30, 10);
        setTextColor(14);
        EXPECT_EQ(typed(c.keys), c.result) << c.name;
        EXPECT_TRUE(textAt(model(), 30, 10, c.screen)) << c.name;
        EXPECT_EQ(model().column, 1) << c.name;
        // Enter takes the position from row 10 to row 11 even when the edit point was inside the
        // line, as in "left then overwrite".
        EXPECT_EQ(model().row, 11) << c.name;
    }
}

TEST_F(LineInput, OverwrittenCharacterShowsInTheCurrentColour) {
    gotoXY(1, 3);
    setTextColor(12);
    // Left puts the edit point on "b", so "Y" replaces it and the line stays two characters long;
    // column 3 must remain blank.
    EXPECT_EQ(typed(text("ab") + left() + text("Y") + Bytes{Enter}), "aY");
    EXPECT_TRUE(textAt(model(), 1, 3, "aY", 12));
    EXPECT_EQ(model().at(3, 3).ch, ' ');
}

TEST_F(LineInput, EscapeErasesInTheCurrentColourAndReturnsToTheStart) {
    gotoXY(40, 12);
    backend.add(text("hello") + Bytes{Escape});
    // Leaving Enter out keeps the position where Escape put it, at column 40 of row 12, instead of
    // on the next row.
    EXPECT_THROW(readLine(255), ScriptExhausted);
    EXPECT_TRUE(textAt(model(), 40, 12, "     "));
    EXPECT_EQ(model().column, 40);
    EXPECT_EQ(model().row, 12);
}

// ---- readLine: limits ---------------------------------------------------

TEST_F(LineInput, ResultIsCutToTheMaximumButTheEchoShowsAll) {
    gotoXY(1, 2);
    // Ten characters are typed against a maximum of 8: the result drops "ij", while the screen
    // keeps the ten and a blank after them.
    EXPECT_EQ(typed(text("abcdefghij") + Bytes{Enter}, 8), "abcdefgh");
    EXPECT_TRUE(textAt(model(), 1, 2, "abcdefghij "));
    EXPECT_EQ(model().row, 3);
}

TEST_F(LineInput, MaximumCutsAnEditedLine) {
    // Edits work on the whole typed line; only the result is cut.
    EXPECT_EQ(typed(text("abcdefghij") + extended(71) + text("XY") + Bytes{Enter}, 3), "XYc");
    resetModel();
    EXPECT_EQ(typed(text("ab") + Bytes{Enter}, 8), "ab");
    resetModel();
    EXPECT_EQ(typed(text("abc") + Bytes{Enter}, 1), "a");
}

TEST_F(LineInput, AtMost254CharactersAreTaken) {
    std::string many(300, 'x');
    // Cycling through the alphabet makes a lost or repeated character visible, which a run of one
    // letter would hide except in the length.
    for (int i = 0; i < 300; ++i) many[static_cast<std::size_t>(i)] = static_cast<char>('a' + i % 26);
    // The cell arithmetic below holds only for a line that starts at column 1 of row 1.
    gotoXY(1, 1);
    std::string got = typed(text(many) + Bytes{Enter}, 255);
    // The limit is 254 even though the maximum asked for is 255.
    EXPECT_EQ(got, many.substr(0, 254));
    // The 255th character was not echoed either: the line ends at cell 254.
    EXPECT_EQ(model().at(1 + 254 % 80, 1 + 254 / 80).ch, ' ');
    // Character 254 has index 253 and falls in column 254 % 80 = 14 of row 1 + 253 / 80 = 4.
    EXPECT_EQ(model().at(254 % 80, 1 + 253 / 80).ch, static_cast<std::uint8_t>(many[253]));
    // The echo ends on row 4 and Enter moves to row 5.
    EXPECT_EQ(model().row, 1 + 254 / 80 + 1);
    EXPECT_EQ(model().column, 1);
}

TEST_F(LineInput, FullLineStillEditsAndErases) {
    std::string full(254, 'q');
    // The two "z" find the line full and are dropped, so Backspace removes the last "q", not a
    // "z". That leaves 253 characters and room for the "w".
    EXPECT_EQ(typed(text(full) + text("zz") + Bytes{Backspace} + text("w") + Bytes{Enter}, 255),
              std::string(253, 'q') + "w");
}

// ---- readLine: characters typed in UTF-8 ------------------------------

// The line from (column, row) as the screen shows it, in UTF-8: each cell's
// code page 437 glyph, or its other character.
std::string shownLine(const Screen& s, int column, int row, int cells) {
    std::string out;
    for (int c = column; c < column + cells; ++c) {
        const Cell& cell = s.at(c, row);
        // A cell holds either a code page 437 code or a character kept in the screen's own table,
        // so its kind must be known before ch can be read as a glyph.
        if (isOtherCharacter(cell)) out += formats::encodeUtf8(s.others.of(cell)).view();
        else out += formats::cp437ToUtf8(cell.ch);
    }
    return out;
}

class Utf8LineInput : public LineInput {
protected:
    // The pieces as a UTF-8 terminal's reads bring them; a lone "\x1b" is
    // the ESC key (the time-out decides it on a terminal).
    std::string typedUtf8(const std::vector<std::string>& pieces, int maximum = 255) {
        backend.typeUtf8(true);
        for (const std::string& piece : pieces) {
            // Escape goes in as a key of its own, because the same byte also begins sequences such
            // as Left, "\x1b[D".
            if (piece == "\x1b") backend.add({Escape});
            else backend.addBytes(piece);
        }
        std::string result = readLine(maximum);
        EXPECT_EQ(backend.keysLeft(), 0u) << "keys left after Enter";
        return result;
    }
};

// A character is one place and one step whatever its bytes: moved over,
// overwritten and erased whole.  Left "\x1b[D", Right "\x1b[C", Home
// "\x1b[H", End "\x1b[F", Backspace DEL.
TEST_F(Utf8LineInput, EditingKeysTakeWholeCharacters) {
    // Some literals are split, as in "\xc5" "b", because a hexadecimal escape would otherwise take
    // the following "b" as one more digit. In "broken bytes type nothing" the final 0xC5 lacks its
    // second byte, yet the "b" after it must still be typed. The bytes C2 85 are well-formed
    // UTF-8, but they encode a control character.
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::string result, screen;
    } cases[] = {
        {"typed", {"\xc5\x82\xc4\x85ka\r"}, "\xc5\x82\xc4\x85ka", "\xc5\x82\xc4\x85ka "},
        {"backspace", {"\xc5\x82\xc4\x85ka\x7f\x7f\r"}, "\xc5\x82\xc4\x85", "\xc5\x82\xc4\x85   "},
        {"backspace after a three-byte one", {"a\xe2\x82\xac\x7f\r"}, "a", "a  "},
        {"left then overwrite", {"\xc5\xbc\xc3\xb3\xc5\x82w\x1b[D\x1b[DX\r"}, "\xc5\xbc\xc3\xb3Xw",
         "\xc5\xbc\xc3\xb3Xw "},
        {"overwrite a four-byte one", {"a\xf0\x9f\x98\x80" "b\x1b[D\x1b[D\xc5\x9b\r"}, "a\xc5\x9b" "b",
         "a\xc5\x9b" "b "},
        {"home, overwrite, end, append", {"ab\x1b[H\xc4\x99\x1b[F\xc4\x87\r"}, "\xc4\x99" "b\xc4\x87",
         "\xc4\x99" "b\xc4\x87 "},
        {"escape erases", {"\xc4\x99\xe2\x82\xac", "\x1b", "\xc3\xb3\r"}, "\xc3\xb3", "\xc3\xb3  "},
        {"a character cut across reads", {"x\xc5", "\x82y\r"}, "x\xc5\x82y", "x\xc5\x82y "},
        {"broken bytes type nothing", {"a\x82\xc0\xaf\xc5" "b\r"}, "ab", "ab "},
        {"C1 controls type nothing", {"a\xc2\x85" "b\r"}, "ab", "ab "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        gotoXY(30, 10);
        setTextColor(14);
        EXPECT_EQ(typedUtf8(c.pieces), c.result);
        // The width is counted in characters because each takes one cell: the screen text of
        // "typed" is 7 bytes long but covers 5 cells.
        EXPECT_EQ(shownLine(model(), 30, 10, static_cast<int>(formats::utf8Length(c.screen))), c.screen);
        EXPECT_EQ(model().column, 1);
        EXPECT_EQ(model().row, 11);
    }
}

// Eight two-byte letters fill an eight-character name; a ninth shows but is
// cut off whole.
TEST_F(Utf8LineInput, TheLimitCountsCharactersAndNeverSplitsOne) {
    const std::string eight = "\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87\xc4\x85\xc4\x99\xc5\x84\xc5\x9b";   // żółćąęńś
    gotoXY(3, 2);
    // The eight letters take 16 bytes, so a limit counted in bytes would return just four of them.
    EXPECT_EQ(typedUtf8({eight + "\r"}, 8), eight);
    resetModel();
    gotoXY(3, 2);
    EXPECT_EQ(typedUtf8({eight + "\xc5\xba\r"}, 8), eight);
    // Nine cells are read back: the ninth letter is echoed although the result above leaves it
    // out.
    EXPECT_EQ(shownLine(model(), 3, 2, 9), eight + "\xc5\xba");
}

TEST_F(Utf8LineInput, AtMost254CharactersAreTaken) {
    std::string many;
    for (int i = 0; i < 260; ++i) many += "\xc5\x82";
    gotoXY(1, 1);
    const std::string got = typedUtf8({many + "\r"});
    EXPECT_EQ(formats::utf8Length(got), 254u);
    // The 254 characters kept are 508 bytes, two for each.
    EXPECT_EQ(got, many.substr(0, 2 * 254));
    // One cell per character ends the echo on row 4 and puts Enter on row 5; a cell per byte would
    // end much lower.
    EXPECT_EQ(model().row, 1 + 254 / 80 + 1);
}

// ---- readNumber ---------------------------------------------------------

class NumberInput : public LineInput {
protected:
    long number(const Bytes& codes) {
        backend.add(codes);
        // One call may take several lines, since a line with no word on it does not end the input.
        long value = readNumber();
        EXPECT_EQ(backend.keysLeft(), 0u);
        return value;
    }
};

TEST_F(NumberInput, AcceptedNumbers) {
    struct Case {
        Bytes keys;
        long value;
    };
    // The two ten-digit values are the ends of the signed 32-bit range. A sign comes before the
    // "$" of a hexadecimal number, so "-$10" is -16. Leading blanks are skipped and the number
    // ends at the next blank, so " 42 rest" gives 42.
    const Case cases[] = {
        {text("0") + Bytes{Enter}, 0},
        {text("7") + Bytes{Enter}, 7},
        {text("-7") + Bytes{Enter}, -7},
        {text("+12") + Bytes{Enter}, 12},
        {text("$1F") + Bytes{Enter}, 31},
        {text("$ff") + Bytes{Enter}, 255},
        {text("-$10") + Bytes{Enter}, -16},
        {text("2147483647") + Bytes{Enter}, 2147483647L},
        {text("-2147483648") + Bytes{Enter}, -2147483648L},
        {text("007") + Bytes{Enter}, 7},
        {text(" 42 rest") + Bytes{Enter}, 42},
        {text("   9") + Bytes{Enter}, 9},
        {text("13 x y z") + Bytes{Enter}, 13},
        {Bytes{Enter} + text("   ") + Bytes{Enter} + text("5") + Bytes{Enter}, 5},
    };
    for (const Case& c : cases) {
        resetModel();
        EXPECT_EQ(number(c.keys), c.value) << std::string(c.keys.begin(), c.keys.end());
    }
}

TEST_F(NumberInput, EmptyLinesAreEchoedAsLineBreaks) {
    gotoXY(32, 5);
    setTextColor(14);
    // Two empty lines move the position from row 5 to column 1 of row 7, where the "5" is echoed;
    // its own Enter then leads to row 8.
    EXPECT_EQ(number(Bytes{Enter, Enter} + text("5") + Bytes{Enter}), 5);
    EXPECT_TRUE(textAt(model(), 1, 7, "5", 14));
    EXPECT_EQ(model().row, 8);
}

TEST_F(NumberInput, BadNumbersEndWithRuntimeError106) {
    // The first two lie one step outside the 32-bit range on either side. "$", "-" and "+" have no
    // digits, "12a" and "1.5" go wrong after a good start, and "$-1" has its sign on the wrong
    // side of the "$".
    const char* bad[] = {"2147483648", "-2147483649", "12a", "$", "-", "$G", "1.5", "abc", "+", "--1", "$-1"};
    for (const char* word : bad) {
        resetModel();
        backend.add(text(word) + Bytes{Enter});
        try {
            readNumber();
            // ADD_FAILURE records the failure and goes on, so one wrongly accepted word does not
            // hide the results of the others.
            ADD_FAILURE() << word << " was taken as a number";
        } catch (const runtime::ProgramEnd& end) {
            EXPECT_EQ(end.exitCode, 106) << word;
            EXPECT_TRUE(isReport(end.report, 106)) << word;
        }
        // The error must come after the whole line has been taken, Enter included; otherwise the
        // rest would run into the next word.
        EXPECT_EQ(backend.keysLeft(), 0u) << word;
    }
}

TEST_F(NumberInput, ReportShape) {
    backend.add(text("x") + Bytes{Enter});
    try {
        readNumber();
        FAIL() << "no error";
    } catch (const runtime::ProgramEnd& end) {
        const std::string& r = end.report;
        // This has to stop the test on failure: with fewer than four characters, r.size() - 4
        // below would wrap round and substr would throw.
        ASSERT_GE(r.size(), 30u);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix check.
        EXPECT_EQ(r.rfind("Runtime error 106 at 0x", 0), 0u) << r;
        EXPECT_EQ(r.substr(r.size() - 4), "\r\n\r\n") << "ends with an empty line";
        // No bare line feed anywhere: every line ends with CR LF.
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i] == '\n') {
                // The test of i comes first so that a line feed at the start of the report does
                // not read before the string.
                EXPECT_TRUE(i > 0 && r[i - 1] == '\r') << "bare LF at " << i;
            }
    }
}

}  // namespace
