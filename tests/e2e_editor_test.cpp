// The built program in a real terminal (tmux, 80 x 25): whole jobs from the
// title screen to their end, the files they leave and the terminal they give
// back.
#include <gtest/gtest.h>

#include "maze/grid.h"
#include "formats/level_format.h"
#include "support.h"
#include "tmux_session.h"

using namespace testing_support;

namespace {

// The terminal's own modes after the end: autowrap on, cursor shown, no
// alternate screen.
void expectModesBack(const TmuxSession& t) {
    EXPECT_TRUE(t.terminalRestored());
    std::string flags = t.out("display-message -t e2e -p '#{cursor_flag} #{wrap_flag} #{alternate_on}'");
    EXPECT_EQ(flags, "1 1 0\n");
}

class EndToEnd : public TmuxTest {
protected:
    ScratchDir dir;
};

TEST_F(EndToEnd, QuitFromTheMenuLeavesTheMenuAndExitsZero) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.waitFor("Nacisnij dowolny klawisz ..."));
    EXPECT_NE(t.screen().find("Planszownik v 1.0"), std::string::npos);
    t.keys("Space");   // any key leaves the title screen
    ASSERT_TRUE(t.waitFor("M E N U:"));
    t.literal("0");
    EXPECT_EQ(t.waitExit(), 0);
    std::string s = t.screen();
    EXPECT_NE(s.find("0 - koniec"), std::string::npos) << s;
    EXPECT_NE(s.find("4 - konwersja pliku MND na plik BMP"), std::string::npos) << s;
    expectModesBack(t);
}

TEST_F(EndToEnd, MenuColoursReachTheTerminal) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.waitFor("Nacisnij"));
    t.keys("Space");
    ASSERT_TRUE(t.waitFor("M E N U:"));
    std::string s = t.screenWithColours();
    // Yellow heading, light blue digits (bright foreground 93 and 94).
    EXPECT_NE(s.find("93m"), std::string::npos) << s;
    EXPECT_NE(s.find("94m"), std::string::npos) << s;
    t.literal("0");
    EXPECT_EQ(t.waitExit(), 0);
}

// Draws: a wall right of the start, the player below it, a goal and an
// obstacle further on, and saves as "plansza".
TEST_F(EndToEnd, NewMazeDrawnAndSavedByteForByte) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("1");
    ASSERT_TRUE(t.waitFor("Zmiana obiektu"));
    t.keys("Right");
    t.keys("Enter");            // wall at (3, 3)
    t.keys("Down");
    t.literal("3");
    t.keys("Space");            // player at (3, 4)
    t.keys("Right Right");
    t.literal("5");
    t.keys("Enter");            // goal at (5, 4)
    t.keys("Down");
    t.literal("4");
    t.keys("Enter");            // obstacle at (5, 5)
    ASSERT_TRUE(t.waitFor("[04x03]"));
    ASSERT_TRUE(t.saveAs("plansza", "7"));
    ASSERT_EQ(t.waitExit(), 0);

    formats::Grid expected = filledGrid(formats::Empty);
    expected.at(3, 3) = formats::Wall;
    expected.at(3, 4) = formats::Player;
    expected.at(5, 4) = formats::Goal;
    expected.at(5, 5) = formats::Obstacle;
    Bytes want = formats::encodeLevel(expected, 7);
    EXPECT_EQ(readFile(dir.path() / "plansza.mnd"), want);
    expectModesBack(t);
}

TEST_F(EndToEnd, LevelLoadedEditedAndSavedBack) {
    formats::Grid grid = filledGrid(formats::Wall);
    writeFile(dir.path() / "stara.mnd", formats::encodeLevel(grid, 3));
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("2");
    ASSERT_TRUE(t.waitFor("max 8 znakow) >>"));
    t.line("stara");
    ASSERT_TRUE(t.waitFor("Zmiana obiektu"));
    t.keys("Down");
    t.literal("2");
    t.keys("Enter");            // empty at (2, 4)
    ASSERT_TRUE(t.waitFor("[01x02]"));
    ASSERT_TRUE(t.saveAs("", "-300"));
    EXPECT_EQ(t.screen().find("Pod jaka nazwa"), std::string::npos) << "a loaded level needs no name";
    ASSERT_EQ(t.waitExit(), 0);
    grid.at(2, 4) = formats::Empty;
    EXPECT_EQ(readFile(dir.path() / "stara.mnd"), formats::encodeLevel(grid, 255));
    expectModesBack(t);
}

// Menu choice 2 and the name of a level that does not exist.
::testing::AssertionResult openMissingLevel(TmuxSession& t) {
    if (!t.toMenu()) return ::testing::AssertionFailure() << "no menu";
    t.literal("2");
    if (!t.waitFor(">>")) return ::testing::AssertionFailure() << "no name prompt";
    t.line("brak");
    return ::testing::AssertionSuccess();
}

TEST_F(EndToEnd, MissingLevelGivesTheReportAndExitCode2) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(openMissingLevel(t));
    ASSERT_EQ(t.waitExit(), 2);
    std::string report = readText(dir.path() / "stdout.txt");
    EXPECT_EQ(report.rfind("Runtime error 2 at 0x", 0), 0u) << report;
    EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n") << report;
    // The prompt and the typed name stay on the screen.
    EXPECT_NE(t.screen().find("Podaj nazwe pliku (bez rozszerzenia max 8 znakow) >>brak"), std::string::npos);
    expectModesBack(t);

    // The same fault in another run gives the same report, wherever the
    // program was loaded this time.
    ScratchDir again;
    TmuxSession u(again.path(), ProgramPath);
    ASSERT_TRUE(openMissingLevel(u));
    ASSERT_EQ(u.waitExit(), 2);
    EXPECT_EQ(readText(again.path() / "stdout.txt"), report);
}

// Arrow keys move the cursor whether the terminal sends them as ESC [ A or,
// in application cursor-key mode, as ESC O A.
TEST_F(EndToEnd, ArrowsWorkInBothCursorKeyModes) {
    for (const char* mode : {"printf '\\033[?1l';", "printf '\\033[?1h';"}) {
        SCOPED_TRACE(mode);
        ScratchDir d;
        TmuxSession t(d.path(), ProgramPath, mode);
        ASSERT_TRUE(t.toMenu());
        t.literal("1");
        ASSERT_TRUE(t.waitFor("[01x01]"));
        t.keys("Right Right Down");
        ASSERT_TRUE(t.waitFor("[03x02]"));
        t.keys("Left Up");
        ASSERT_TRUE(t.waitFor("[02x01]"));
        ASSERT_TRUE(t.saveAs("x", "0"));
        EXPECT_EQ(t.waitExit(), 0);
    }
    // Both codes of SS3 arrows, sent as raw bytes.
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("1");
    ASSERT_TRUE(t.waitFor("[01x01]"));
    t.hex("1b 4f 43 1b 4f 42");
    ASSERT_TRUE(t.waitFor("[02x02]"));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor(">>"));
}

}  // namespace
