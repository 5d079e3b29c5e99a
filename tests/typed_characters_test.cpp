// Characters typed in a UTF-8 terminal in every place that reads keys: the
// title screen, the menu, the picture help screen, the editor and each
// prompt.  Each character is one key whatever its bytes (one beep in the
// menu, one key on the title and help screens, nothing in the editor), a
// broken UTF-8 sequence is none, and on a typed line a character is one
// place that shows it and the file name holds its UTF-8.  The bytes go
// through the terminal's own decoder, some of them cut across two reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/level_format.h"
#include "job_helpers.h"
#include "support.h"

using namespace testing_support;
using namespace job_helpers;

namespace {

// How one typed character shows in a cell: its code page 437 byte, or the
// character itself where code page 437 has no glyph for it.
struct Shown {
    std::uint8_t byte = 0;
    char32_t other = 0;
};

struct Case {
    const char* name;
    std::vector<std::string> reads;   // the bytes, as the reads bring them
    int keys;                          // the keys they make
    std::string text;                  // what a typed line takes of them
    std::vector<Shown> shown;          // and how that shows, place by place
};

const Case Cases[] = {
    {"TwoBytesWithAGlyph", {"\xc3\xa9"}, 1, "\xc3\xa9", {{130, 0}}},                        // é
    {"TwoBytesWithout", {"\xc5\x82"}, 1, "\xc5\x82", {{0, U'\u0142'}}},                      // ł
    {"ThreeBytes", {"\xe2\x82\xac"}, 1, "\xe2\x82\xac", {{0, U'\u20ac'}}},                   // €
    {"FourBytes", {"\xf0\x9f\x98\x80"}, 1, "\xf0\x9f\x98\x80", {{0, U'\U0001F600'}}},
    {"CutAcrossTwoReads", {"\xc5", "\x82"}, 1, "\xc5\x82", {{0, U'\u0142'}}},
    {"StrayContinuation", {"\x82"}, 0, "", {}},
    {"Overlong", {"\xc0\xaf"}, 0, "", {}},
    {"LeadThenAscii", {"\xc5q"}, 1, "q", {{'q', 0}}},
};

class TypedCharacters : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { run.backend.typeUtf8(true); }
    // The case's bytes, read by read.
    void typeCase() {
        for (const std::string& piece : GetParam().reads) run.backend.addBytes(piece);
    }
    // The screen as it stands when the program asks for the `last`-th key
    // from the end of the script.
    void keepScreenAt(std::size_t last) {
        run.backend.onKey = [this, last](const console::Screen& s) {
            if (run.backend.keysLeft() == last) atEnter = s;
        };
    }
    // The typed line at (column, row) of `screen`: `before`, the case's
    // characters, then `after`, one cell each, in yellow.
    void expectLine(const console::Screen& screen, int column, int row, const std::string& before,
                    const std::string& after) {
        EXPECT_TRUE(textAt(screen, column, row, before, formats::Yellow));
        int at = column + static_cast<int>(before.size());
        for (const Shown& shown : GetParam().shown) {
            const console::Cell& cell = screen.at(at++, row);
            if (shown.other != 0) {
                ASSERT_TRUE(console::isOtherCharacter(cell)) << "column " << at - 1;
                EXPECT_EQ(screen.others.of(cell), shown.other);
            } else {
                EXPECT_EQ(cell.ch, shown.byte);
                EXPECT_FALSE(console::isOtherCharacter(cell));
            }
            EXPECT_EQ(cell.colour & console::ColourBits, formats::Yellow);
        }
        EXPECT_TRUE(textAt(screen, at, row, after, formats::Yellow));
        EXPECT_EQ(screen.at(at + static_cast<int>(after.size()), row).ch, ' ') << "nothing more on the line";
    }
    void expectLine(int column, int row, const std::string& after) { expectLine(atEnter, column, row, "", after); }
    void finish(const Bytes& rest) {
        runScript(run, rest);
        EXPECT_FALSE(run.exhausted);
        EXPECT_EQ(run.backend.keysLeft(), 0u);
    }

    ScratchDir dir;
    ProgramRun run;
    console::Screen atEnter;
};

// The title ends at the first key; every further key beeps in the menu.
TEST_P(TypedCharacters, OnTheTitleScreenOneKey) {
    typeCase();
    run.backend.add(text(" 0"));
    finish({});
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(run.backend.tones, std::vector<int>(static_cast<std::size_t>(GetParam().keys), 1300));
}

TEST_P(TypedCharacters, InTheMenuOneBeepPerKey) {
    run.backend.add(text(" "));
    typeCase();
    run.backend.add(text("0"));
    finish({});
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(run.backend.tones, std::vector<int>(static_cast<std::size_t>(GetParam().keys), 1300));
}

// One key goes on to the prompt; nothing of it is typed into the name.
TEST_P(TypedCharacters, OnTheHelpScreenOneKeyGoesOn) {
    writeFile("yx", pictureOf(filledGrid(formats::Wall)));
    writeFile("x", pictureOf(filledGrid(formats::Goal)));
    run.backend.add(text(" 3"));
    typeCase();
    finish(line("yx") + Bytes{Escape} + line("n") + line("0"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    // With a key of its own the case went on and "yx" was the name; without
    // one, "y" went on and "x" was the name.
    const formats::Grid want = filledGrid(GetParam().keys == 1 ? formats::Wall : formats::Goal);
    EXPECT_EQ(formats::decodeLevel(readFile("n.mnd")).cells, want.cells);
    EXPECT_TRUE(run.backend.tones.empty());
}

// A character does nothing in the editor, as "x" does.
TEST_P(TypedCharacters, InTheEditorNothing) {
    std::vector<console::Screen> shots;
    recordScreens(run.backend, shots);
    run.backend.add(newMaze() + text("2\r"));   // an empty field at the cursor: nothing drawn
    typeCase();
    finish(Bytes{Escape} + line("n") + line("0"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(formats::decodeLevel(readFile("n.mnd")).cells, filledGrid(formats::Empty).cells);
    EXPECT_TRUE(run.backend.tones.empty());
    // The screen when ESC is asked for is the one before the case's keys
    // (the title, the menu and two editor keys came before them).
    const std::size_t keys = static_cast<std::size_t>(GetParam().keys);
    ASSERT_EQ(shots.size(), 4 + keys + 5);
    if (keys > 0) {
        EXPECT_EQ(shots[4].cells, shots[4 + keys].cells);
    }
}

// Menu choice 2: the level's name, typed after the prompt at column 53.
TEST_P(TypedCharacters, InTheLevelNamePrompt) {
    const std::string name = GetParam().text + "z.mnd";
    writeFile(name, formats::encodeLevel(filledGrid(formats::Wall), 3));
    run.backend.add(text(" 2"));
    typeCase();
    keepScreenAt(4);
    finish(line("z") + Bytes{Escape} + line("9"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    expectLine(53, 7, "z");
    const Bytes saved = readFile(name);
    EXPECT_EQ(formats::decodeLevel(saved).cells, filledGrid(formats::Wall).cells);
    EXPECT_EQ(saved.back(), 9) << "saved back into the file it came from";
}

// The save dialogue's name, typed behind ">>" on row 2.
TEST_P(TypedCharacters, InTheSaveDialogueNamePrompt) {
    run.backend.add(newMaze() + Bytes{Escape});
    typeCase();
    keepScreenAt(3);
    finish(line("z") + line("0"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    expectLine(3, 2, "z");
    EXPECT_EQ(readFile(GetParam().text + "z.mnd").size(), formats::LevelFileSize);
}

// A character in the count is not a digit: run-time error 106.
TEST_P(TypedCharacters, InTheCountQuestion) {
    run.backend.add(newMaze() + Bytes{Escape} + line("n"));
    typeCase();
    keepScreenAt(1);
    finish(line("7"));
    const std::string question = "Ile przeszkod mozna zjesc ?? >>";
    EXPECT_TRUE(textAt(atEnter, 1, 5, question, formats::Grey));
    expectLine(1 + static_cast<int>(question.size()), 5, "7");
    if (GetParam().text.empty()) {
        EXPECT_EQ(run.outcome.exitCode, 0);
        EXPECT_EQ(readFile("n.mnd").back(), 7);
    } else {
        EXPECT_EQ(run.outcome.exitCode, 106);
    }
}

// The picture's name of menu choice 3, after the prompt on row 1.
TEST_P(TypedCharacters, InTheImportNamePrompt) {
    writeFile(GetParam().text + "z", pictureOf(filledGrid(formats::Obstacle)));
    run.backend.add(text(" 3 "));
    typeCase();
    keepScreenAt(6);
    finish(line("z") + Bytes{Escape} + line("n") + line("0"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    expectLine(1 + static_cast<int>(std::string("Podaj nazwe pliku BMP (z rozszerzeniem) >>").size()), 1, "z");
    EXPECT_EQ(formats::decodeLevel(readFile("n.mnd")).cells, filledGrid(formats::Obstacle).cells);
}

// Menu choice 4: the level's name (with its extension), then the picture's.
TEST_P(TypedCharacters, InTheExportPrompts) {
    copyDataFile(dir.path(), "planszow.dat");
    const formats::Grid g = randomGrid(4);
    writeFile(GetParam().text + "z.mnd", formats::encodeLevel(g, 0));
    writeFile("l.mnd", formats::encodeLevel(g, 0));
    run.backend.add(text(" 4"));
    typeCase();
    keepScreenAt(8 + static_cast<std::size_t>(GetParam().keys));
    run.backend.add(line("z.mnd") + text("a"));
    typeCase();
    finish(line("z.bmp"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    expectLine(1 + static_cast<int>(std::string("Podaj nazwe pliku MND >>").size()), 8, "z.mnd");
    expectLine(run.screen, 1 + static_cast<int>(std::string("Podaj nazwe pliku BMP >>").size()), 9, "a", "z.bmp");
    EXPECT_EQ(readFile("a" + GetParam().text + "z.bmp"), pictureOf(g));
}

INSTANTIATE_TEST_SUITE_P(Utf8, TypedCharacters, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
