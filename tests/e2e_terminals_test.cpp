// The built program in terminals other than 80 x 25 UTF-8 (tmux): an 80 x 24
// window shows every screen with one blank row left out, and a terminal
// that is not in UTF-8 gets plain ASCII with the full blocks as blanks in
// reverse video.  Each is played side by side with an 80 x 25 UTF-8 one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support.h"
#include "tmux_session.h"

using namespace testing_support;

namespace {

const std::string Block = "\xe2\x96\x88";   // U+2588, the full block in UTF-8

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

bool blankLine(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

struct Cursor {
    int x = 0, y = 0;   // 0-based, as tmux gives them
    bool shown = false;
};

Cursor cursorOf(const TmuxSession& t) {
    Cursor c;
    int flag = 0;
    std::sscanf(t.cursor().c_str(), "%d,%d,%d", &c.x, &c.y, &flag);
    c.shown = flag != 0;
    return c;
}

// What an 80 x 24 terminal must show of an 80 x 25 screen: without its
// lowest blank row that does not hold the shown cursor (the top row when
// there is none); the cursor one row higher when it is below that row.
std::pair<std::vector<std::string>, Cursor> folded(std::vector<std::string> lines, Cursor cursor) {
    lines.resize(25);
    int leftOut = 0;
    for (int r = 24; r >= 0; --r)
        if (!(cursor.shown && r == cursor.y) && blankLine(lines[static_cast<std::size_t>(r)])) {
            leftOut = r;
            break;
        }
    lines.erase(lines.begin() + leftOut);
    if (cursor.y > leftOut) --cursor.y;
    return {lines, cursor};
}

// Two runs of the program with the same keys: an 80 x 25 terminal and an
// 80 x 24 one, each in a folder of its own.
struct SideBySide {
    ScratchDir bigDir, smallDir;
    TmuxSession big{bigDir.path(), ProgramPath}, small{smallDir.path(), ProgramPath, "", 24};

    void keys(const std::string& names) const {
        big.keys(names);
        small.keys(names);
    }
    void literal(const std::string& text) const {
        big.literal(text);
        small.literal(text);
    }

    // Both show `text`, and the small one shows what the big one shows
    // without one blank row, the cursor included.
    ::testing::AssertionResult same(const std::string& text, int ms = 5000) const {
        if (auto shown = big.waitFor(text, ms); !shown) return shown;
        if (auto shown = small.waitFor(text, ms); !shown) return shown;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string want, have;
        Cursor wantCursor, haveCursor;
        while (std::chrono::steady_clock::now() < until) {
            Cursor bigCursor = cursorOf(big);
            auto [lines, cursor] = folded(splitLines(big.screen()), bigCursor);
            want = joined(lines);
            wantCursor = cursor;
            std::vector<std::string> smallLines = splitLines(small.screen());
            smallLines.resize(24);
            have = joined(smallLines);
            haveCursor = cursorOf(small);
            bool cursorSame = haveCursor.shown == wantCursor.shown &&
                              (!wantCursor.shown || (haveCursor.x == wantCursor.x && haveCursor.y == wantCursor.y));
            if (want == have && cursorSame) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionFailure() << "80x24 shows:\n" << have << "cursor " << haveCursor.x << ","
                                             << haveCursor.y << "," << haveCursor.shown << "\nwanted:\n" << want
                                             << "cursor " << wantCursor.x << "," << wantCursor.y << ","
                                             << wantCursor.shown;
    }
};

std::string twoDigits(int n) {
    std::string digits = std::to_string(n);
    if (n < 10) digits.insert(digits.begin(), '0');
    return digits;
}

// ---- 80 x 24 -----------------------------------------------------------------

class EndToEnd24Rows : public TmuxTest {};

// Every screen of a drawing job, from the title to the saved level, and the
// level itself the same as at 80 x 25.
TEST_F(EndToEnd24Rows, EveryScreenOfADrawingJobAndTheSameLevel) {
    SideBySide run;
    ASSERT_TRUE(run.same("Nacisnij dowolny klawisz ..."));
    run.keys("Enter");
    ASSERT_TRUE(run.same("M E N U:"));
    run.literal("1");
    ASSERT_TRUE(run.same("Zmiana obiektu"));

    // The whole editor screen at 24 rows: header, frame, key help with the
    // position display, legend.
    std::vector<std::string> lines = splitLines(run.small.screen());
    ASSERT_GE(lines.size(), 24u);
    EXPECT_NE(lines[0].find("Planszownik v 1.0"), std::string::npos);
    std::string frameRow;
    for (int i = 0; i < 80; ++i) frameRow += Block;
    EXPECT_EQ(lines[1], frameRow);
    EXPECT_EQ(lines[21], frameRow);
    for (int r = 2; r <= 20; ++r) EXPECT_EQ(lines[static_cast<std::size_t>(r)].rfind(Block, 0), 0u) << r;
    EXPECT_NE(lines[22].find("Enter lub spacja - postaw obiekt    ESC-koniec"), std::string::npos);
    EXPECT_NE(lines[22].find("[01x01]"), std::string::npos);
    EXPECT_NE(lines[23].find("Zmiana obiektu: 1-sciana  2-puste pole  3-ludek   4-przeszkoda  5-meta"),
              std::string::npos);

    // The cursor marker down every row of the maze, then along the bottom
    // row to the last column.
    for (int row = 2; row <= 19; ++row) {
        run.keys("Down");
        ASSERT_TRUE(run.same("[01x" + twoDigits(row) + "]")) << row;
        lines = splitLines(run.small.screen());
        EXPECT_EQ(lines[static_cast<std::size_t>(row + 1)], Block + "K" + std::string(78 - 1, ' ') + Block) << row;
    }
    std::string right;
    for (int k = 0; k < 77; ++k) right += " Right";
    run.keys(right);
    ASSERT_TRUE(run.same("[78x19]"));
    EXPECT_NE(splitLines(run.small.screen())[20].find("K" + Block), std::string::npos);

    // Something drawn: the goal bottom right, the player and an obstacle
    // further up, a wall.
    run.literal("5");
    run.keys("Enter Up Left");
    run.literal("3");
    run.keys("Space Up Left");
    run.literal("4");
    run.keys("Enter Up");
    run.literal("1");
    run.keys("Enter Up");
    ASSERT_TRUE(run.same("[76x15]"));

    // The code view, and the maze back after a key.
    run.literal("o");
    ASSERT_TRUE(run.same("22222222222222222222"));
    run.keys("Space");
    run.keys("Left");
    ASSERT_TRUE(run.same("[75x15]"));

    // The save dialogue.
    run.keys("Escape");
    ASSERT_TRUE(run.same("Pod jaka nazwa zachowac labirynt"));
    run.literal("niski");
    run.keys("Enter");
    ASSERT_TRUE(run.same("Ile przeszkod mozna zjesc ?? >>"));
    run.literal("12");
    run.keys("Enter");
    EXPECT_EQ(run.big.waitExit(), 0);
    EXPECT_EQ(run.small.waitExit(), 0);
    EXPECT_TRUE(run.small.terminalRestored());

    Bytes saved = readFile(run.smallDir.path() / "niski.mnd");
    EXPECT_EQ(saved.size(), 1491u);
    EXPECT_EQ(saved, readFile(run.bigDir.path() / "niski.mnd"));
}

// The other jobs' first screens: the load prompt, the import help screen
// (ESC there ends the program with it shown), the export prompts.
TEST_F(EndToEnd24Rows, OtherJobsFirstScreens) {
    struct Case {
        const char* choice;
        const char* shows;
    };
    const Case cases[] = {
        {"2", "Podaj nazwe pliku (bez rozszerzenia max 8 znakow) >>"},
        {"3", "nacisnij dowolny klawisz"},
        {"4", "Podaj nazwe pliku MND >>"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.choice);
        SideBySide run;
        ASSERT_TRUE(run.same("Nacisnij dowolny klawisz ..."));
        run.keys("Enter");
        ASSERT_TRUE(run.same("M E N U:"));
        run.literal(k.choice);
        ASSERT_TRUE(run.same(k.shows));
        if (std::string(k.choice) == "3") {
            EXPECT_NE(run.small.screen().find("PROBKI"), std::string::npos);
            run.keys("Escape");
            EXPECT_EQ(run.small.waitExit(), 0);
            ASSERT_TRUE(run.same(k.shows));
        } else {
            run.literal("abc");   // typed into the prompt
            ASSERT_TRUE(run.same(std::string(k.shows) + "abc"));
        }
    }
}

// The window grows to 25 rows and shrinks back: each time the whole screen
// is painted again as it stands.  Below 80 x 24 the notice shows.
TEST_F(EndToEnd24Rows, ResizeTo25RowsAndBack) {
    SideBySide run;
    ASSERT_TRUE(run.small.toMenu());
    ASSERT_TRUE(run.big.toMenu());
    run.literal("1");
    run.keys("Down Right Enter Down");
    run.literal("5");
    run.keys("Enter");
    ASSERT_TRUE(run.same("[02x03]"));

    run.small.resize(80, 25);
    ASSERT_TRUE(run.small.waitFor("Zmiana obiektu"));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (run.small.screen() != run.big.screen() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(run.small.screen(), run.big.screen());
    EXPECT_EQ(splitLines(run.small.screen()).size(), 25u);

    run.small.resize(80, 24);
    ASSERT_TRUE(run.same("Zmiana obiektu"));
    // Anything smaller gets the notice, until 80 x 24 again.
    for (auto [columns, rows] : {std::pair{80, 23}, std::pair{79, 24}}) {
        run.small.resize(columns, rows);
        std::string size = std::to_string(columns) + "x" + std::to_string(rows);
        ASSERT_TRUE(run.small.waitFor("Okno terminala jest za male (" + size + ")")) << size;
        EXPECT_NE(run.small.screen().find("co najmniej 80x24 znakow"), std::string::npos);
    }
    run.small.resize(80, 24);
    ASSERT_TRUE(run.same("Zmiana obiektu"));
    // Still editing as before.
    run.keys("Right");
    ASSERT_TRUE(run.same("[03x03]"));
}

// ---- a terminal that is not in UTF-8 --------------------------------------------

// One cell of a `capture-pane -e` screen: its character, foreground and
// reverse video.
struct StyledCell {
    char ch = ' ';
    int fg = -1;
    bool reverse = false;
};

std::vector<std::vector<StyledCell>> styledScreen(const std::string& capture) {
    std::vector<std::vector<StyledCell>> rows;
    int fg = -1;
    bool reverse = false;
    for (const std::string& line : splitLines(capture)) {
        std::vector<StyledCell> row;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
                std::size_t end = line.find('m', i);
                std::string params = line.substr(i + 2, end - i - 2);
                std::size_t p = 0;
                do {
                    int n = std::atoi(params.c_str() + p);
                    if (n == 0) fg = -1, reverse = false;
                    else if (n == 7) reverse = true;
                    else if (n == 27) reverse = false;
                    else if (n >= 30 && n <= 37) fg = n - 30;
                    else if (n >= 90 && n <= 97) fg = n - 90 + 8;
                    else if (n == 39) fg = -1;
                    p = params.find(';', p);
                    if (p != std::string::npos) ++p;
                } while (p != std::string::npos);
                i = end;
                continue;
            }
            row.push_back({line[i], fg, reverse});
        }
        rows.push_back(row);
    }
    return rows;
}

std::string withoutBlocks(const std::string& screen) {
    std::string out;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen.compare(i, Block.size(), Block) == 0) {
            out += ' ';
            i += Block.size() - 1;
        } else {
            out += screen[i];
        }
    }
    std::vector<std::string> lines = splitLines(out);
    for (auto& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    return joined(lines);
}

class EndToEndAscii : public TmuxTest {};

TEST_F(EndToEndAscii, NoByteAbove127AndWallsInReverseVideo) {
    ScratchDir utfDir, asciiDir;
    TmuxSession utf(utfDir.path(), ProgramPath);
    // The program waits for the recording to begin.
    TmuxSession ascii(asciiDir.path(), ProgramPath, "export LC_ALL=C; while [ ! -e go ]; do sleep 0.02; done;");
    const auto raw = asciiDir.path() / "raw.out";
    ascii.run("pipe-pane -t e2e -o " + shellQuote("cat >> " + shellQuote(raw.string())));
    writeFile(asciiDir.path() / "go", {});

    // Both show the same texts at every step, walls and frame as blanks.
    auto same = [&](const std::string& text) -> ::testing::AssertionResult {
        if (auto shown = utf.waitFor(text); !shown) return shown;
        if (auto shown = ascii.waitFor(text); !shown) return shown;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string want, have;
        while (std::chrono::steady_clock::now() < until) {
            want = withoutBlocks(utf.screen());
            have = withoutBlocks(ascii.screen());
            if (want == have) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionFailure() << "without UTF-8:\n" << have << "\nwith:\n" << want;
    };
    auto both = [&](auto step) {
        step(utf);
        step(ascii);
    };
    ASSERT_TRUE(same("Nacisnij dowolny klawisz ..."));
    both([](const TmuxSession& t) { t.keys("Enter"); });
    ASSERT_TRUE(same("M E N U:"));
    both([](const TmuxSession& t) {
        t.literal("1");
        t.keys("Right Enter Down");   // a wall at (3, 3)
    });
    ASSERT_TRUE(same("[02x02]"));

    // Frame and wall: blanks in reverse video, light grey; texts not reversed.
    auto cells = styledScreen(ascii.screenWithColoursAndBlanks());
    ASSERT_GE(cells.size(), 25u);
    auto block = [&](int column, int row) {
        const StyledCell& c = cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
        return c.ch == ' ' && c.reverse && c.fg == 7;
    };
    for (int c = 1; c <= 80; ++c) {
        EXPECT_TRUE(block(c, 2)) << c;
        EXPECT_TRUE(block(c, 22)) << c;
    }
    for (int r = 3; r <= 21; ++r) EXPECT_TRUE(block(1, r) && block(80, r)) << r;
    EXPECT_TRUE(block(3, 3));
    EXPECT_FALSE(block(4, 3));
    EXPECT_FALSE(cells[0][15].reverse);   // the header
    EXPECT_EQ(cells[0][15].ch, 'l');

    both([](const TmuxSession& t) { t.literal("o"); });
    ASSERT_TRUE(same("12222222"));
    both([](const TmuxSession& t) { t.keys("Space"); });
    ASSERT_TRUE(same("[02x02]"));
    both([](const TmuxSession& t) { t.keys("Escape"); });
    ASSERT_TRUE(same("Pod jaka nazwa zachowac labirynt"));
    both([](const TmuxSession& t) {
        t.literal("ascii");
        t.keys("Enter");
    });
    ASSERT_TRUE(same("Ile przeszkod mozna zjesc ?? >>"));
    both([](const TmuxSession& t) {
        t.literal("3");
        t.keys("Enter");
    });
    EXPECT_EQ(ascii.waitExit(), 0);
    EXPECT_EQ(utf.waitExit(), 0);
    EXPECT_TRUE(ascii.terminalRestored());
    EXPECT_EQ(readFile(asciiDir.path() / "ascii.mnd"), readFile(utfDir.path() / "ascii.mnd"));

    ascii.run("pipe-pane -t e2e");   // recording ends
    std::string bytes = readText(raw);
    EXPECT_NE(bytes.find("Planszownik v 1.0"), std::string::npos);
    EXPECT_NE(bytes.find("Ile przeszkod"), std::string::npos);
    auto high = std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_TRUE(high == bytes.end()) << "a byte above 127 at " << (high - bytes.begin());
}

}  // namespace
