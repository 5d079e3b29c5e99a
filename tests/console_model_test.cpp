// The console model: wrap, scroll, control bytes, positions and colours.
#include <gtest/gtest.h>

#include "console/console.h"
#include "formats/cp437.h"
#include "scripted_backend.h"
#include "support.h"

using namespace console;
using testing_support::rowText;
using testing_support::textAt;

// The fixture adds nothing to its base; it only gives these tests their group name. They draw
// through the console's free functions and then read the result back from model() and backend.
class ConsoleModel : public testing_support::ScriptedConsoleTest {};

TEST_F(ConsoleModel, WritesAtThePositionInTheCurrentColourAndMovesRight) {
    gotoXY(10, 3);
    setTextColor(14);
    writeText("ab");
    EXPECT_TRUE(textAt(model(), 10, 3, "ab", 14));
    EXPECT_EQ(model().column, 12);
    EXPECT_EQ(model().row, 3);
}

TEST_F(ConsoleModel, GotoOffTheScreenIsIgnored) {
    gotoXY(5, 6);
    // The first five pairs have one coordinate in range and the other out, so a single bad one is
    // enough to have the whole move ignored, not clamped or half applied.
    const int offScreen[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, 5}, {200, 200}};
    for (auto& p : offScreen) {
        gotoXY(p[0], p[1]);
        EXPECT_EQ(model().column, 5) << p[0] << "," << p[1];
        EXPECT_EQ(model().row, 6) << p[0] << "," << p[1];
    }
    // The limits are inclusive: column 80 and row 25 are still accepted.
    gotoXY(80, 25);
    EXPECT_EQ(model().column, 80);
    EXPECT_EQ(model().row, 25);
}

TEST_F(ConsoleModel, WrapsPastColumn80) {
    gotoXY(79, 4);
    // From column 79, x and y fill the row and z goes to column 1 of row 5, which leaves the
    // cursor at column 2.
    writeText("xyz");
    EXPECT_TRUE(textAt(model(), 79, 4, "xy"));
    EXPECT_TRUE(textAt(model(), 1, 5, "z"));
    EXPECT_EQ(model().column, 2);
    EXPECT_EQ(model().row, 5);
}

TEST_F(ConsoleModel, WritingTheBottomRightCellScrolls) {
    gotoXY(1, 1);
    writeText("top");
    gotoXY(1, 25);
    writeText("bottom");
    gotoXY(80, 25);
    // Filling column 80 of row 25 wraps at once, without waiting for another glyph, so the scroll
    // has already happened when the checks run.
    writeText("!");
    // Everything moved up one row; the new bottom row is blank.
    EXPECT_TRUE(textAt(model(), 1, 24, "bottom"));
    EXPECT_TRUE(textAt(model(), 80, 24, "!"));
    EXPECT_EQ(rowText(model(), 25), std::string(80, ' '));
    EXPECT_NE(rowText(model(), 1).substr(0, 3), "top");
    EXPECT_EQ(model().column, 1);
    EXPECT_EQ(model().row, 25);
}

TEST_F(ConsoleModel, ControlBytesActInsteadOfShowing) {
    struct Case {
        const char* text;
        // The position expected after the text, which starts at (10, 5): the two letters bring the
        // column to 12, then the control byte acts.
        int column, row;
        int bells;
    };
    const Case cases[] = {
        {"ab\x08", 11, 5, 0},   // one column left, nothing erased
        {"ab\r", 1, 5, 0},      // column 1
        {"ab\n", 12, 6, 0},     // next row, same column
        {"ab\a", 12, 5, 1},     // bell
    };
    for (const Case& c : cases) {
        resetModel();
        // Set back for each case, so that a bell is counted only where it rang.
        backend.bells = 0;
        gotoXY(10, 5);
        writeText(c.text);
        EXPECT_TRUE(textAt(model(), 10, 5, "ab")) << c.text;
        EXPECT_EQ(model().column, c.column) << c.text;
        EXPECT_EQ(model().row, c.row) << c.text;
        EXPECT_EQ(backend.bells, c.bells) << c.text;
        // The cell after "ab" would hold a glyph if the control byte had been drawn.
        EXPECT_EQ(model().at(12, 5).ch, ' ') << c.text;
    }
    // Backspace at column 1 stays there; a line feed on row 25 scrolls.
    resetModel();
    gotoXY(1, 25);
    // The q leaves the cursor at column 2; the first backspace brings it to 1 and the second has
    // nowhere to go.
    writeText("q\x08\x08");
    EXPECT_EQ(model().column, 1);
    writeText("\n");
    EXPECT_EQ(model().row, 25);
    EXPECT_EQ(model().scrolls, 1u);
    EXPECT_TRUE(textAt(model(), 1, 24, "q"));
}

TEST_F(ConsoleModel, NumbersAreWrittenInDecimalWithoutPadding) {
    const std::pair<long, const char*> cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {1482, "1482"}};
    for (auto& [n, txt] : cases) {
        resetModel();
        writeText(n);
        // The added space checks that nothing follows the last digit.
        EXPECT_TRUE(textAt(model(), 1, 1, std::string(txt) + " ")) << n;
        EXPECT_EQ(model().column, 1 + static_cast<int>(std::string(txt).size()));
    }
}

TEST_F(ConsoleModel, ClearScreenBlanksAndGoesHome) {
    gotoXY(30, 12);
    writeText("x");
    clearScreen();
    for (int r = 1; r <= Rows; ++r) EXPECT_EQ(rowText(model(), r), std::string(80, ' '));
    EXPECT_EQ(model().column, 1);
    EXPECT_EQ(model().row, 1);
}

TEST_F(ConsoleModel, WriteLineEndsTheRowAndScrollsAtTheBottom) {
    gotoXY(20, 2);
    // Unlike a bare line feed, which keeps the column, this also returns to column 1.
    writeLine("abc");
    EXPECT_EQ(model().column, 1);
    EXPECT_EQ(model().row, 3);
    writeLine();
    EXPECT_EQ(model().row, 4);
    gotoXY(5, 25);
    writeLine("end");
    EXPECT_EQ(model().row, 25);
    EXPECT_TRUE(textAt(model(), 5, 24, "end"));
}

TEST_F(ConsoleModel, CursorAndSoundReachTheBackend) {
    hideCursor();
    EXPECT_FALSE(model().cursorVisible);
    showCursor();
    EXPECT_TRUE(model().cursorVisible);
    // Only the difference counts, as earlier calls may have presented too.
    int before = backend.presents;
    sound(1300);
    delay(200);
    noSound();
    EXPECT_EQ(backend.tones, std::vector<int>{1300});
    EXPECT_EQ(backend.waits, std::vector<int>{200});
    EXPECT_FALSE(backend.toneOn);
    EXPECT_EQ(backend.presents, before + 1) << "a delay presents the screen first";
}

// A character without a code page 437 glyph takes one cell, moves on, wraps
// and scrolls like any glyph; each gets its place once, and once the table
// is full a new one shows as "?".
TEST_F(ConsoleModel, OtherCharactersTakeOneCellEach) {
    // Two cells before the end of the screen: the second character causes the scroll, so the first
    // two are found on row 24 and the third at (1, 25).
    gotoXY(79, 25);
    setTextColor(14);
    writeOtherCharacter(U'\u0142');
    writeOtherCharacter(U'\u20ac');
    writeOtherCharacter(U'\u0142');
    const Screen& s = model();
    EXPECT_EQ(s.scrolls, 1u);
    EXPECT_EQ(s.others.of(s.at(79, 24)), U'\u0142');
    EXPECT_EQ(s.others.of(s.at(80, 24)), U'\u20ac');
    EXPECT_EQ(s.at(1, 25), s.at(79, 24)) << "the same character, the same cell";
    EXPECT_EQ(s.at(1, 25).colour & ColourBits, 14);
    EXPECT_EQ(s.others.places().size(), 2u);
    EXPECT_EQ(s.column, 2);
    for (const Cell& c : {s.at(79, 24), s.at(80, 24)}) EXPECT_FALSE(formats::blankGlyph(c.ch));

    // Runs until the table is full, whatever its capacity, so each new character has to add a
    // place for the loop to end.
    for (char32_t c = 0x4E00; s.others.places().size() < OtherCharacters::Capacity; ++c) writeOtherCharacter(c);
    gotoXY(1, 1);
    writeOtherCharacter(U'\u0105');
    EXPECT_EQ(s.at(1, 1), (Cell{'?', 14}));
    writeOtherCharacter(U'\u20ac');   // one already in the table still shows
    EXPECT_EQ(s.others.of(s.at(2, 1)), U'\u20ac');
}
