// Steps the tests of the built program in a pseudo-terminal share: reaching
// the editor, drawing a few cells, reading the screen as the output paints
// it, the switches of mouse reporting in it, and checking a rescue file.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/level_format.h"
#include "job_helpers.h"
#include "maze/grid.h"
#include "terminal/mouse.h"
#include "pty_session.h"
#include "support.h"
#include "vt_screen.h"

namespace testing_support {

namespace fs = std::filesystem;

inline const std::string Block = "\xe2\x96\x88";   // the wall glyph, 219, as UTF-8
inline const std::string Legend = "Zmiana obiektu";

inline std::string frameRow() {
    std::string s;
    for (int i = 0; i < 20; ++i) s += Block;
    return s;
}

// Title key, menu choice 1: the editor on a new maze.
inline ::testing::AssertionResult toEditor(PtySession& s) {
    auto menu = toMenu(s);
    return menu ? reach(s, "1", Legend, 80) : menu;
}

// Wait until the screen, as the output paints it, holds `text` at (column, row).
inline ::testing::AssertionResult waitScreen(const PtySession& s, int column, int row, const std::string& text,
                                      int ms = 3000) {
    auto until = Clock::now() + Ms(ms);
    std::string seen;
    do {
        VtScreen vt;
        vt.feed(s.output());
        seen = vt.text(column, row, static_cast<int>(text.size()));
        if (seen == text) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(Ms(10));
    } while (Clock::now() < until);
    return ::testing::AssertionFailure() << "screen shows '" << seen << "' at " << column << "," << row;
}

// Keys that draw a few cells, arrows in both cursor-key modes, and the grid
// they give.
inline const std::string DrawKeys = "\r"                 // wall at (2,3)
                             "\x1b[C" "3\r"       // player at (3,3)
                             "\x1b[B" "5 "        // goal at (3,4), placed with space
                             "\x1bOC" "4\r"       // obstacle at (4,4)
                             "\x1b[B" "1\r";      // wall at (4,5)

inline formats::Grid drawnGrid() {
    formats::Grid g = filledGrid(formats::Empty);
    g.at(2, 3) = formats::Wall;
    g.at(3, 3) = formats::Player;
    g.at(3, 4) = formats::Goal;
    g.at(4, 4) = formats::Obstacle;
    g.at(4, 5) = formats::Wall;
    return g;
}

inline ::testing::AssertionResult draw(PtySession& s) {
    if (!s.write(DrawKeys) || !s.drained() || !s.waitQuiet())
        return ::testing::AssertionFailure() << "the keys were not taken";
    return ::testing::AssertionSuccess();
}

// ESC in the editor on a new maze: the name question is up.  `at` is where
// the output stood before the key.
inline ::testing::AssertionResult toNameQuestion(PtySession& s, std::size_t& at) {
    at = s.outputSize();
    s.write("\x1b");
    if (!s.waitFor("Pod jaka nazwa", at)) return ::testing::AssertionFailure() << "no name question";
    return ::testing::AssertionSuccess();
}

// The editor on a new maze, DrawKeys drawn, then ESC: the name question is up.
inline ::testing::AssertionResult drawnToNameQuestion(PtySession& s, std::size_t& at) {
    if (auto editor = toEditor(s); !editor) return editor;
    if (auto drawn = draw(s); !drawn) return drawn;
    return toNameQuestion(s, at);
}

// `file` is a complete level file (count 0) of `grid`.
inline ::testing::AssertionResult isRescueOf(const fs::path& file, const formats::Grid& grid) {
    if (!fs::exists(file)) return ::testing::AssertionFailure() << file << " was not written";
    Bytes b = readFile(file);
    if (b.size() != formats::LevelFileSize) return ::testing::AssertionFailure() << file << " has " << b.size() << " bytes";
    if (std::string(b.begin(), b.begin() + 8) != "MNDLEVEL") return ::testing::AssertionFailure() << "no magic";
    if (b.back() != 0) return ::testing::AssertionFailure() << "count " << int(b.back());
    if (formats::decodeLevel(b).cells != grid.cells) return ::testing::AssertionFailure() << "other cells";
    return ::testing::AssertionSuccess();
}

// The run-time error report for `number` on standard output.
inline ::testing::AssertionResult reported(const fs::path& dir, int number) {
    return job_helpers::isReport(readText(dir / "stdout.txt"), number) << " (standard output)";
}

// Each prompt of a job, waited for in turn, and the answer typed to it.
struct Step {
    std::string prompt;
    std::string answer;
};
inline const std::string ImportName = "Podaj nazwe pliku BMP (z rozszerzeniem) >>";
inline const std::string ExportLevel = "Podaj nazwe pliku MND >>";
inline const std::string ExportPicture = "Podaj nazwe pliku BMP >>";

// The menu key, then every step; the last answer is the one whose end is
// timed.  False when a prompt did not come.
inline ::testing::AssertionResult runJob(PtySession& s, const std::string& menuKey, const std::vector<Step>& steps) {
    if (!toMenu(s)) return ::testing::AssertionFailure() << "no menu";
    std::size_t at = s.outputSize();
    s.write(menuKey);
    if (menuKey == "3") {   // the import's help screen: any key goes on
        if (!s.waitFor("Aby anulowac", at)) return ::testing::AssertionFailure() << "no help screen";
        at = s.outputSize();
        s.write("x");
    }
    for (const Step& step : steps) {
        if (!s.waitFor(step.prompt, at)) return ::testing::AssertionFailure() << "no prompt " << step.prompt;
        s.waitQuiet(30);
        at = s.outputSize();
        s.write(step.answer);
    }
    return ::testing::AssertionSuccess();
}

// The switches of mouse reporting in `output`, in order (true: on).
inline std::vector<bool> mouseSwitches(const std::string& output) {
    std::vector<bool> out;
    const std::string on = terminal::MouseReportingOn, off = terminal::MouseReportingOff;
    for (std::size_t at = 0; at < output.size(); ++at) {
        if (output.compare(at, on.size(), on) == 0) out.push_back(true);
        else if (output.compare(at, off.size(), off) == 0) out.push_back(false);
    }
    return out;
}

// Wait until the output holds exactly `want` switches.
inline ::testing::AssertionResult waitSwitches(const PtySession& s, const std::vector<bool>& want, int ms = 3000) {
    auto until = Clock::now() + Ms(ms);
    std::vector<bool> seen;
    do {
        seen = mouseSwitches(s.output());
        if (seen == want) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(Ms(10));
    } while (Clock::now() < until);
    std::string got;
    for (bool b : seen) got += b ? "on " : "off ";
    return ::testing::AssertionFailure() << "mouse switches seen: " << got;
}

// The names in `dir` (namesIn) but the session's captured standard output
// and error.
inline std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names = namesIn(dir);
    std::erase(names, "stdout.txt");
    std::erase(names, "stderr.txt");
    return names;
}

}  // namespace testing_support
