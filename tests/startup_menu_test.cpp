// Start-up, the title screen and the main menu, run as whole programs on
// scripted keys: what each screen shows, the invalid-key beep, the quit
// choice and the level file dialogue of choice 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_helpers.h"
#include "maze/grid.h"
#include "formats/level_format.h"
#include "support.h"

using namespace testing_support;
using namespace job_helpers;

namespace {

class StartupMenu : public ::testing::Test {
protected:
    ScratchDir dir;  // every run is confined to a fresh current directory
    ProgramRun run;
    std::vector<console::Screen> shots;  // the screen at every key request
};

// The menu as it must stand: rows 2..7 from column 1, the rest blank.
void expectMenu(const console::Screen& s) {
    struct Entry {
        const char* digit;
        const char* text;
    };
    const Entry entries[] = {
        {"0", " - koniec"},
        {"1", " - nowy labirynt"},
        {"2", " - edytuj labirynt"},
        {"3", " - konwersja pliku BMP na plik MND"},
        {"4", " - konwersja pliku MND na plik BMP"},
    };
    EXPECT_EQ(rowText(s, 1), std::string(80, ' '));
    EXPECT_TRUE(textAt(s, 1, 2, "M E N U:", 14));
    EXPECT_EQ(rowText(s, 2).substr(8), std::string(72, ' '));
    int row = 3;
    for (const Entry& e : entries) {
        EXPECT_TRUE(textAt(s, 1, row, e.digit, 9));
        EXPECT_TRUE(textAt(s, 2, row, e.text, 7));
        std::size_t used = 1 + std::string(e.text).size();
        EXPECT_EQ(rowText(s, row).substr(used), std::string(80 - used, ' ')) << "row " << row;
        ++row;
    }
    for (int r = 8; r <= 25; ++r) EXPECT_EQ(rowText(s, r), std::string(80, ' ')) << "row " << r;
}

// ---- title screen -------------------------------------------------------

TEST_F(StartupMenu, TitleScreenCellsAndColours) {
    recordScreens(run.backend, shots);
    runScript(run, title() + text("0"));
    ASSERT_GE(shots.size(), 1u);
    const console::Screen& t = shots[0];
    EXPECT_TRUE(textAt(t, 30, 1, "Planszownik v 1.0", 7));
    EXPECT_TRUE(textAt(t, 1, 5, "Planszownik to program do tworzenia wlasnych labiryntow do gry Meandrion", 7));
    EXPECT_TRUE(textAt(t, 50, 23, "Nacisnij dowolny klawisz ...", 7));
    EXPECT_FALSE(t.cursorVisible);

    // Row 3: a credit line from column 20, in light grey.
    std::string credit = rowText(t, 3);
    EXPECT_EQ(credit.substr(0, 19), std::string(19, ' '));
    EXPECT_NE(credit[19], ' ') << "the credit line starts at column 20";
    for (int c = 1; c <= 80; ++c)
        if (t.at(c, 3).ch != ' ') {
            EXPECT_EQ(t.at(c, 3).colour, 7) << "column " << c;
        }

    // Only those rows hold text; the title line holds nothing else.
    EXPECT_EQ(rowText(t, 1).substr(0, 29), std::string(29, ' '));
    EXPECT_EQ(rowText(t, 1).substr(46), std::string(34, ' '));
    for (int r : {2, 4, 6, 7, 12, 20, 22, 24, 25}) EXPECT_EQ(rowText(t, r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(rowText(t, 23).substr(0, 49), std::string(49, ' '));
}

TEST_F(StartupMenu, ExtendedKeyOnTheTitleIsConsumedWhole) {
    // The second code of each of these would be a menu key of its own:
    // 'H' and ';' would beep, '0' would quit at once.
    const Bytes extendedKeys[] = {up(), extended(59), extended('0')};
    for (const Bytes& key : extendedKeys) {
        ProgramRun r;
        runScript(r, key + text("5") + text("0"));
        EXPECT_FALSE(r.exhausted) << int(key[1]);
        EXPECT_EQ(r.outcome.exitCode, 0) << int(key[1]);
        EXPECT_EQ(r.backend.tones, std::vector<int>{1300}) << "only the '5' beeps, key " << int(key[1]);
        EXPECT_EQ(r.backend.keysLeft(), 0u);
    }
}

// ---- menu ---------------------------------------------------------------

TEST_F(StartupMenu, MenuRowsColoursAndPosition) {
    recordScreens(run.backend, shots);
    runScript(run, title() + text("0"));
    ASSERT_EQ(shots.size(), 2u);
    const console::Screen& m = shots[1];
    expectMenu(m);
    EXPECT_EQ(m.column, 1);
    EXPECT_EQ(m.row, 8);
    EXPECT_EQ(m.colour, 7);
    EXPECT_FALSE(m.cursorVisible);
}

TEST_F(StartupMenu, QuitEndsWithTheMenuOnScreenAndTheCursorShown) {
    runScript(run, title() + text("0"));
    ASSERT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_TRUE(run.outcome.report.empty());
    EXPECT_TRUE(run.backend.finished);
    EXPECT_TRUE(run.screen.cursorVisible);
    EXPECT_TRUE(run.backend.finalScreen.cursorVisible);
    expectMenu(run.screen);
    EXPECT_TRUE(run.backend.tones.empty());
    EXPECT_EQ(run.backend.keysLeft(), 0u);
}

TEST_F(StartupMenu, InvalidKeysBeepOnceAndRedrawTheMenu) {
    const Bytes invalid[] = {
        text("5"), text("9"), text("a"), text("A"), Bytes{Escape}, Bytes{Enter}, Bytes{Space},
        up(), extended(59),
        extended('1'),  // an extended key counts as 0 whatever its second code
    };
    for (const Bytes& key : invalid) {
        std::string name = "key " + std::to_string(key[0]);
        if (key.size() > 1) name.append(1, ',').append(std::to_string(key[1]));
        ToneLogBackend backend(title() + key + text("0"));
        std::vector<console::Screen> seen;
        int keyNo = 0;
        // Before the invalid key is handed out, scribble over the menu: only
        // a redraw that clears the screen removes the scribble again.
        const int invalidKeyNo = 1;
        backend.onKey = [&](const console::Screen&) {
            seen.push_back(console::model());
            if (keyNo++ == invalidKeyNo) {
                console::model().at(40, 12) = console::Cell{'#', 4};
                console::model().at(3, 3) = console::Cell{'#', 4};
            }
        };
        runtime::ProgramEnd out = app::runProgram(backend);
        EXPECT_EQ(out.exitCode, 0) << name;
        EXPECT_EQ(backend.log, (std::vector<std::string>{"off", "on 1300", "wait 200", "off"})) << name;
        EXPECT_FALSE(backend.toneOn) << name;
        EXPECT_EQ(backend.keysLeft(), 0u) << name;
        ASSERT_FALSE(seen.empty()) << name;
        expectMenu(seen.back());  // the menu waiting for the '0', redrawn clean
        expectMenu(console::model());
    }
}

TEST_F(StartupMenu, TenInvalidKeysThenANewMaze) {
    Bytes invalid = text("5a9") + Bytes{Escape, Enter, Space} + up() + text("x") + extended(59) + text("7");
    ToneLogBackend backend(title() + invalid + text("1"));
    std::vector<console::Screen> seen;
    recordScreens(backend, seen);
    bool exhausted = false;
    try {
        app::runProgram(backend);
    } catch (const console::ScriptExhausted&) {
        exhausted = true;
    }
    ASSERT_TRUE(exhausted) << "the editor waits for keys";
    EXPECT_EQ(backend.tones, std::vector<int>(10, 1300));
    EXPECT_EQ(backend.waits, std::vector<int>(10, 200));
    EXPECT_EQ(backend.silences, 20);
    // Title, then eleven menu screens (first and ten redraws), then the editor.
    ASSERT_EQ(seen.size(), 1u + 11u + 2u + 1u);  // two extended keys take two requests each
    const console::Screen& editor = seen.back();
    EXPECT_TRUE(textAt(editor, 74, 24, "[01x01]", 9));
    EXPECT_TRUE(textAt(editor, 2, 3, "K", 9));
    EXPECT_TRUE(textAt(editor, 21, 25, "1", 13));
    EXPECT_TRUE(textAt(editor, 15, 1, "Planszownik v 1.0", 7));
    for (int c = 3; c <= 79; ++c) EXPECT_EQ(editor.at(c, 10).ch, ' ');
    EXPECT_TRUE(maze::LevelFileName.empty());
}

// ---- choice 2: the level file dialogue ------------------------------------

TEST_F(StartupMenu, LoadPromptAndYellowEcho) {
    recordScreens(run.backend, shots);
    runScript(run, text(" 2") + text("abc"));
    ASSERT_TRUE(run.exhausted);
    const console::Screen& s = run.screen;
    EXPECT_TRUE(textAt(s, 1, 7, "Podaj nazwe pliku (bez rozszerzenia max 8 znakow) >>", 7));
    EXPECT_TRUE(textAt(s, 53, 7, "abc", 14));
    EXPECT_EQ(rowText(s, 7).substr(55), std::string(25, ' ')) << "the old menu line is covered";
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.column, 56);
    // The rest of the menu stands above the prompt.
    EXPECT_TRUE(textAt(s, 1, 2, "M E N U:", 14));
    EXPECT_TRUE(textAt(s, 1, 6, "3", 9));
    EXPECT_TRUE(textAt(s, 2, 6, " - konwersja pliku BMP na plik MND", 7));
    // When the first key of the name was read the cursor was already shown.
    ASSERT_GE(shots.size(), 3u);
    EXPECT_TRUE(shots[2].cursorVisible);
    EXPECT_EQ(shots[2].column, 53);
    EXPECT_EQ(shots[2].row, 7);
}

// A level whose cells are all Wall but one Goal at (5, 4).
formats::Grid sampleGrid() {
    formats::Grid g = filledGrid(formats::Wall);
    g.at(5, 4) = formats::Goal;
    return g;
}

TEST_F(StartupMenu, LoadedLevelIsShownAndHidesNoPositionDisplay) {
    writeFile("lvl.mnd", formats::encodeLevel(sampleGrid(), 3));
    runScript(run, loadMaze("lvl"));
    ASSERT_TRUE(run.exhausted);
    EXPECT_EQ(maze::LevelFileName, "lvl.mnd");
    EXPECT_EQ(maze::MazeGrid.cells, sampleGrid().cells);
    const console::Screen& s = run.screen;
    EXPECT_TRUE(textAt(s, 5, 4, "M", 12));
    EXPECT_EQ(s.at(6, 4).ch, 219);
    EXPECT_TRUE(textAt(s, 2, 3, "K", 9));
    EXPECT_TRUE(textAt(s, 74, 24, "       ")) << "no position display before the first extended key";
    EXPECT_FALSE(s.cursorVisible);
    EXPECT_TRUE(textAt(s, 21, 25, "1", 13));
}

// The typed name opens its first eight characters with ".mnd" (an empty
// name ".mnd" alone); where that file cannot be opened the run ends with the
// run-time error and its report, and no end clears the screen: the prompt
// and the name stay.
TEST_F(StartupMenu, TypedNameOpensItsLevelFileOrEndsWithTheReport) {
    struct Case {
        const char* typed;
        const char* file;   // the level file written beforehand and opened; nullptr: none
        int number;         // the run-time error where there is none
    };
    const Case cases[] = {
        {"abcdefghij", "abcdefgh.mnd", 0},
        {"", ".mnd", 0},
        {"missing", nullptr, 2},   // no such file
        {"", nullptr, 2},          // ".mnd" does not exist either
        {"nodir/x", nullptr, 3},   // a directory in the path is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        ScratchDir caseDir;
        if (c.file) writeFile(c.file, formats::encodeLevel(sampleGrid(), 0));
        ProgramRun r;
        runScript(r, loadMaze(c.typed));
        if (c.file) {
            ASSERT_TRUE(r.exhausted) << r.outcome.report;
            EXPECT_EQ(maze::LevelFileName, c.file);
            EXPECT_EQ(maze::MazeGrid.cells, sampleGrid().cells);
            continue;
        }
        ASSERT_FALSE(r.exhausted);
        EXPECT_EQ(r.outcome.exitCode, c.number);
        EXPECT_TRUE(isReport(r.outcome.report, c.number));
        EXPECT_TRUE(r.backend.finished);
        EXPECT_TRUE(textAt(r.screen, 1, 7, "Podaj nazwe pliku", 7));
        EXPECT_TRUE(textAt(r.screen, 53, 7, c.typed, 14));
    }
}

}  // namespace
