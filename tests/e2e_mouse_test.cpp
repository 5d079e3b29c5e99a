// The mouse with the built program in a real terminal (tmux, 80 x 25):
// reporting is on while the editor shows and off in the save dialogue and
// after every end; a maze drawn with raw mouse reports is saved byte for
// byte as the same maze drawn with keys.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "maze/grid.h"
#include "formats/level_format.h"
#include "fixtures.h"
#include "mouse_reports.h"
#include "support.h"
#include "tmux_session.h"

using namespace testing_support;

namespace {


// The bytes as send-keys -H takes them: two hex digits each.
std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

constexpr int LeftButton = 0, RightButton = 2, Motion = 32, OldRelease = 3;

// Wait until tmux's own view of the pane's mouse mode is `on`.
::testing::AssertionResult waitMouse(const TmuxSession& t, bool on, int ms = 5000) {
    const std::string want = on ? "1\n" : "0\n";
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string flag;
    for (;;) {   // looked at once at least, also with no time to wait
        flag = t.out("display-message -t e2e -p '#{mouse_any_flag}'");
        if (flag == want) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << "mouse reporting " << (on ? "never came on" : "stayed on") << " (flag '"
                                         << flag << "')";
}

// The program's process: the child of the shell the pane runs.
int programPid(const TmuxSession& t) {
    const std::string pane = t.out("display-message -t e2e -p '#{pane_pid}'");
    const int shell = std::atoi(pane.c_str());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (shell > 0 && std::chrono::steady_clock::now() < until) {
        std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
        int pid = 0;
        if (children >> pid && pid > 0) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

::testing::AssertionResult toEditor(const TmuxSession& t) {
    auto menu = t.toMenu();
    if (!menu) return menu;
    if (auto off = waitMouse(t, false, 0); !off) return off << " in the menu";
    t.literal("1");
    return t.waitFor("Zmiana obiektu");
}

class EndToEndMouse : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(EndToEndMouse, ReportingOnlyWhileTheEditorShows) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.waitFor("Nacisnij dowolny klawisz ..."));
    EXPECT_TRUE(waitMouse(t, false, 0)) << "on the title screen";
    ASSERT_TRUE(toEditor(t));
    EXPECT_TRUE(waitMouse(t, true));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Pod jaka nazwa zachowac labirynt"));
    EXPECT_TRUE(waitMouse(t, false, 0)) << "in the save dialogue";
    t.line("pusty");
    ASSERT_TRUE(t.waitFor("Ile przeszkod mozna zjesc ?? >>"));
    EXPECT_TRUE(waitMouse(t, false, 0));
    t.line("0");
    ASSERT_EQ(t.waitExit(), 0);
    EXPECT_TRUE(waitMouse(t, false, 0)) << "after the end";
    EXPECT_TRUE(t.terminalRestored());
}

// Every other end gives the terminal back without mouse reporting.
TEST_F(EndToEndMouse, ReportingOffAfterEveryEnd) {
    struct End {
        const char* name;
        int signal;   // 0: a run-time error in the save dialogue
    };
    for (const End& end : {End{"run-time error", 0}, End{"SIGTERM", SIGTERM}, End{"SIGHUP", SIGHUP}}) {
        SCOPED_TRACE(end.name);
        ScratchDir d;
        TmuxSession t(d.path(), ProgramPath);
        ASSERT_TRUE(toEditor(t));
        ASSERT_TRUE(waitMouse(t, true));
        if (end.signal) {
            const int pid = programPid(t);
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::kill(pid, end.signal), 0);
            EXPECT_NE(t.waitExit(), 0);
        } else {
            t.keys("Escape");
            ASSERT_TRUE(t.waitFor("Pod jaka nazwa zachowac labirynt"));
            t.line("brak/x");   // no such directory: run-time error 3
            EXPECT_EQ(t.waitExit(), 3);
        }
        EXPECT_TRUE(waitMouse(t, false, 0));
        EXPECT_TRUE(t.terminalRestored());
    }
}

// The same maze drawn twice, once with keys and once with the mouse (legend
// clicks to choose, a right click to pick up a kind, clicks, drags with
// skipped cells, one report in the old encoding), saved and compared.
TEST_F(EndToEndMouse, MazeDrawnWithTheMouseSavesAsWithKeys) {
    formats::Grid expected{};
    expected.cells.fill(formats::Empty);
    for (int c = 10; c <= 20; ++c) expected.at(c, 5) = formats::Wall;          // a wall along row 5
    for (int r = 6; r <= 9; ++r) expected.at(10 + (r - 5), r) = formats::Wall;  // and down a diagonal
    expected.at(40, 12) = formats::Player;
    expected.at(60, 15) = formats::Goal;
    expected.at(61, 15) = formats::Goal;
    expected.at(30, 18) = formats::Obstacle;

    ScratchDir keysDir;
    {
        TmuxSession t(keysDir.path(), ProgramPath);
        ASSERT_TRUE(toEditor(t));
        t.keys("Down Down Right Right Right Right Right Right Right Right");   // (10, 5)
        for (int c = 10; c <= 20; ++c) t.keys(c < 20 ? "Enter Right" : "Enter");
        t.keys("Left Left Left Left Left Left Left Left Left Left");          // (10, 5)
        for (int i = 0; i < 4; ++i) t.keys("Right Down Enter");                // (11, 6) .. (14, 9)
        t.literal("3");
        for (int i = 0; i < 26; ++i) t.keys("Right");
        t.keys("Down Down Down Enter");                                        // player at (40, 12)
        t.literal("5");
        for (int i = 0; i < 20; ++i) t.keys("Right");
        t.keys("Down Down Down Enter Right Enter");                            // goals at (60, 15), (61, 15)
        t.literal("4");
        for (int i = 0; i < 31; ++i) t.keys("Left");
        t.keys("Down Down Down Enter");                                        // obstacle at (30, 18)
        ASSERT_TRUE(t.waitFor("[29x16]"));
        ASSERT_TRUE(t.saveAs("plansza", "4"));
        ASSERT_EQ(t.waitExit(), 0);
    }

    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(t));
    ASSERT_TRUE(waitMouse(t, true));
    std::string reports;
    // A wall along row 5, reported every other cell, then on down the diagonal
    // in one jump.
    reports += sgr(LeftButton, 10, 5);
    for (int c = 12; c <= 20; c += 2) reports += sgr(Motion + LeftButton, c, 5);
    reports += sgr(LeftButton, 20, 5, true);
    reports += sgr(LeftButton, 10, 5) + sgr(Motion + LeftButton, 14, 9) + sgr(LeftButton, 14, 9, true);
    // The player from the legend, placed in the old encoding.
    reports += sgr(LeftButton, 48, 25) + sgr(LeftButton, 48, 25, true);
    reports += x10(LeftButton, 40, 12) + x10(OldRelease, 40, 12);
    // The goal: from the legend, a short drag.
    reports += sgr(LeftButton, 72, 25) + sgr(LeftButton, 72, 25, true);
    reports += sgr(LeftButton, 60, 15) + sgr(Motion + LeftButton, 61, 15) + sgr(LeftButton, 61, 15, true);
    // The obstacle: the wall picked up with a right click, then the legend.
    reports += sgr(RightButton, 15, 5) + sgr(RightButton, 15, 5, true);
    reports += sgr(LeftButton, 60, 25) + sgr(LeftButton, 60, 25, true);
    reports += sgr(LeftButton, 30, 18) + sgr(LeftButton, 30, 18, true);
    // The wheel and a click on the frame change nothing.
    reports += sgr(64, 30, 10) + sgr(LeftButton, 1, 10) + sgr(LeftButton, 1, 10, true);
    t.hex(hexOf(reports));
    ASSERT_TRUE(t.waitFor("[29x16]"));
    ASSERT_TRUE(t.saveAs("plansza", "4"));
    ASSERT_EQ(t.waitExit(), 0);

    const Bytes byMouse = readFile(dir.path() / "plansza.mnd");
    EXPECT_EQ(byMouse, readFile(keysDir.path() / "plansza.mnd"));
    EXPECT_EQ(byMouse, formats::encodeLevel(expected, 4));
    EXPECT_TRUE(t.terminalRestored());
}

// On a terminal of 24 rows the editor's blank row 23 is left out, so the
// key help and the legend show one row higher: clicks land on the rows as
// they are shown there.
TEST_F(EndToEndMouse, ClicksLandOnTheRowsAsShownIn24Rows) {
    TmuxSession t(dir.path(), ProgramPath, "", 24);
    ASSERT_TRUE(toEditor(t));
    ASSERT_TRUE(waitMouse(t, true));
    std::string legendRow;
    {
        std::istringstream rows(t.screen());
        for (int r = 1; r <= 24 && std::getline(rows, legendRow); ++r) {
        }
    }
    ASSERT_NE(legendRow.find("Zmiana obiektu"), std::string::npos) << "the legend is not on terminal row 24";
    std::string reports;
    auto click = [&](int column, int row) { reports += sgr(LeftButton, column, row) + sgr(LeftButton, column, row, true); };
    click(60, 24);                                               // the obstacle, in the legend
    reports += sgr(LeftButton, 20, 19) + sgr(Motion + LeftButton, 20, 22) + sgr(LeftButton, 20, 22, true);
    click(30, 23);                                               // the key help: nothing
    click(48, 24);                                               // the player
    click(10, 21);
    click(72, 24);                                               // the goal
    click(79, 3);
    t.hex(hexOf(reports));
    ASSERT_TRUE(t.waitFor("[78x01]"));
    ASSERT_TRUE(t.saveAs("zlozony", "2"));
    ASSERT_EQ(t.waitExit(), 0);

    formats::Grid expected = filledGrid(formats::Empty);
    for (int r = 19; r <= 21; ++r) expected.at(20, r) = formats::Obstacle;
    expected.at(10, 21) = formats::Player;
    expected.at(79, 3) = formats::Goal;
    EXPECT_EQ(readFile(dir.path() / "zlozony.mnd"), formats::encodeLevel(expected, 2));
}

}  // namespace
