// The level file: the byte format as pure functions, and the save dialogue
// run through the whole program in a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "job_helpers.h"
#include "maze/grid.h"
#include "formats/level_format.h"
#include "support.h"

using namespace testing_support;
using namespace job_helpers;
namespace fs = std::filesystem;

namespace {

// ---- the format ---------------------------------------------------------

TEST(LevelFormat, StoragePositionsAreColumnByColumn) {
    // Cells lie column after column: columns run from 2 to 79 and rows from 3 to 21, so index =
    // (column - 2) * 19 + (row - 3). For (10, 7) that is 8 * 19 + 4 = 156, and the last cell (79,
    // 21) is 77 * 19 + 18 = 1481.
    const struct {
        int column, row;
        std::size_t index;
    } cases[] = {{2, 3, 0}, {2, 21, 18}, {3, 3, 19}, {79, 3, 1463}, {79, 21, 1481}, {10, 7, 8 * 19 + 4}};
    for (const auto& c : cases) {
        formats::Grid g = filledGrid(formats::Empty);
        g.at(c.column, c.row) = formats::Goal;
        EXPECT_EQ(g.cells[c.index], formats::Goal) << c.column << "," << c.row;
        // The same place in a level file: offset 8 + index.
        Bytes file = formats::encodeLevel(g, 0);
        // 8 bytes of magic, 78 * 19 = 1482 cells and 1 count byte. ASSERT, because the next line
        // indexes the file and must not run on a shorter one.
        ASSERT_EQ(file.size(), 1491u);
        EXPECT_EQ(file[8 + c.index], formats::Goal);
        formats::Grid back = formats::decodeLevel(file);
        EXPECT_EQ(back.at(c.column, c.row), formats::Goal);
        // A neighbour one column away must still be empty, so the goal was not spread or misplaced
        // by the round trip. Column 2 has no column to its left, hence the look at column 3 there.
        EXPECT_EQ(back.at(c.column == 2 ? 3 : c.column - 1, c.row), formats::Empty);
    }
}

// The two marked cells sit near the ends of the cell block: (2, 4) is index 1 and so byte 9, (79,
// 21) is index 1481 and so byte 1489. Byte 1490, straight after the last cell, is the count.
TEST(LevelFormat, EncodeWritesMagicCellsAndCount) {
    formats::Grid g = filledGrid(formats::Wall);
    g.at(2, 4) = formats::Player;
    g.at(79, 21) = formats::Obstacle;
    Bytes file = formats::encodeLevel(g, 200);
    ASSERT_EQ(file.size(), 1491u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "MNDLEVEL");
    EXPECT_EQ(file[9], formats::Player);
    EXPECT_EQ(file[8], formats::Wall);
    EXPECT_EQ(file[1489], formats::Obstacle);
    EXPECT_EQ(file[1490], 200);
    EXPECT_EQ(formats::decodeLevel(file).cells, g.cells);
}

TEST(LevelFormat, ObstacleCountIsTheClampedMagnitude) {
    // The sign is dropped before the limit of 255 applies, so -7 gives 7 and -256 gives 255. The
    // magnitude of -2147483648 is one more than a signed 32-bit integer holds; it must end at 255
    // too and not wrap round.
    const std::pair<long, int> cases[] = {{0, 0},     {7, 7},     {-7, 7},          {255, 255},
                                          {256, 255}, {-255, 255}, {-256, 255},     {1000, 255},
                                          {2147483647L, 255},     {-2147483648L, 255}, {1, 1}};
    for (auto [number, count] : cases) EXPECT_EQ(formats::obstacleCount(number), count) << number;
}

// A file of the magic followed by `cells` (no count byte).
Bytes levelBytes(const Bytes& cells, const std::string& magic = "MNDLEVEL") {
    // Nothing is padded or checked here, so a test can build files that are too short or hold
    // bytes that stand for no kind.
    Bytes b(magic.begin(), magic.end());
    b.insert(b.end(), cells.begin(), cells.end());
    return b;
}

// Decoding keeps the last valid kind, starting from empty (2). A byte outside 1 to 5 takes that
// kind, and so do cells past the end of the file.
TEST(LevelFormat, CarriedKindTable) {
    struct Case {
        const char* name;
        Bytes file;
        Bytes head;          // the first cells in file order
        std::uint8_t rest;   // every later cell
    };
    // Traced for the cells 5, 1, 9, 9: 5 and 1 stand as they are, both 9s become 1, and the 1478
    // cells with no byte become 1 as well. The first 8 bytes never feed the carried kind: with
    // kind codes in the header and a first cell of 0, that cell is still 2.
    const Case cases[] = {
        {"leading invalid bytes give empty", levelBytes({0, 6, 0x1A, 1, 0}), {2, 2, 2, 1, 1}, 1},
        {"0, 6, 0x1A and blank repeat the previous",
         levelBytes({3, 0, 4, 6, 5, 0x1A, 1, ' ', 2, 0xFF}), {3, 3, 4, 4, 5, 5, 1, 1, 2, 2}, 2},
        {"short file after one valid byte", levelBytes({4}), {4}, 4},
        {"short file after three valid bytes", levelBytes({1, 5, 3}), {1, 5, 3}, 3},
        {"short file ending on invalid bytes", levelBytes({5, 1, 9, 9}), {5, 1, 1, 1}, 1},
        {"empty file", {}, {}, 2},
        {"magic only", levelBytes({}), {}, 2},
        {"shorter than the magic", Bytes{'M', 'N', 3}, {}, 2},
        {"first 8 bytes ignored, even kind codes", levelBytes({0, 4}, std::string("\x01\x03\x05\x04\x01\x03\x05\x04")),
         {2, 4}, 4},
        {"other magic, same cells", levelBytes({5}, "XXXXXXXX"), {5}, 5},
    };
    for (const Case& c : cases) {
        formats::Grid g = formats::decodeLevel(c.file);
        // The whole grid is compared, since the carried kind has to reach the last cell. ASSERT
        // stops the test at the first wrong cell; otherwise one slip in the carrying could report
        // hundreds of them.
        for (std::size_t i = 0; i < formats::CellCount; ++i) {
            std::uint8_t want = i < c.head.size() ? c.head[i] : c.rest;
            ASSERT_EQ(g.cells[i], want) << c.name << ", cell " << i;
        }
    }
}

TEST(LevelFormat, FullAndLongerFiles) {
    // A pattern of all five kinds, with column 79 row 21 the last one.
    Bytes cells(formats::CellCount);
    // From one cell to the next the sum grows by 7, or by 8 at a new column, which is 2 or 3
    // modulo 5. Neighbours in file order therefore differ, and a cell shifted or repeated by one
    // place shows up.
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::uint8_t>(1 + (i * 7 + i / 19) % 5);
    const Bytes exact = levelBytes(cells);  // 1490 bytes, no count
    ASSERT_EQ(exact.size(), 1490u);
    formats::Grid g = formats::decodeLevel(exact);
    EXPECT_TRUE(std::equal(g.cells.begin(), g.cells.end(), cells.begin()));
    // Anything after the 1490th byte is never read.
    Bytes longer = exact;
    // This byte lies where the count would be. The 500 after it mix valid kinds with 0 and 6, so
    // reading on would have something to go wrong with.
    longer.push_back(42);
    for (int i = 0; i < 500; ++i) longer.push_back(static_cast<std::uint8_t>(i % 7));
    EXPECT_EQ(formats::decodeLevel(longer).cells, g.cells);
    // One byte short: the last cell repeats the one before it.
    Bytes shorter(exact.begin(), exact.end() - 1);
    formats::Grid s = formats::decodeLevel(shorter);
    // In the full file the last cell is 5 and the one before it 3, so the missing byte must give 3
    // here.
    EXPECT_EQ(s.at(79, 21), cells[formats::CellCount - 2]);
    EXPECT_TRUE(std::equal(s.cells.begin(), s.cells.end() - 1, cells.begin()));
}

// ---- the save dialogue through the program ----------------------------------

class SaveLevel : public ::testing::Test {
protected:
    // Run the program; it must end by itself.
    void play(const Bytes& keys) {
        // A script that runs out sets `exhausted` instead of leaving the test hanging. The ASSERT
        // below returns from play() only: the calling test goes on and its own checks still run.
        runScript(run, keys);
        ASSERT_FALSE(run.exhausted) << "the program waits for more keys";
    }
    // What saving an untouched new maze must write: each cell empty, then the count.
    static Bytes newLevel(std::uint8_t count) { return formats::encodeLevel(filledGrid(formats::Empty), count); }

    // Googletest builds a new fixture for each test, so no files carry over from one to the next.
    // The tests name files without a folder and expect to find them in this one.
    ScratchDir dir;
    ProgramRun run;
};

// The lengths of these texts fix the columns checked below. This one fills columns 1 to 64 of its
// row; the count question has 31 characters, so its answer starts in column 32.
const char* const NameQuestion = "Pod jaka nazwa zachowac labirynt (max 8 znakow bez rozszerzenia)";
const char* const CountQuestion = "Ile przeszkod mozna zjesc ?? >>";

TEST_F(SaveLevel, NewMazeSavedAtOnce) {
    // The order of keys is the order of the dialogue: make a new maze, leave the editor with ESC,
    // then give the name and the count, each closed by Enter.
    play(newMaze() + Bytes{Escape} + line("name") + line("0"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_TRUE(run.outcome.report.empty());
    // The exact list also proves that neither a temporary nor a rescue file is left after a good
    // save.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"name.mnd"});
    Bytes saved = readFile("name.mnd");
    ASSERT_EQ(saved.size(), 1491u);
    EXPECT_EQ(saved, newLevel(0));
    EXPECT_TRUE(run.screen.cursorVisible);
    EXPECT_TRUE(run.backend.finished);
    EXPECT_EQ(run.backend.keysLeft(), 0u);
}

TEST_F(SaveLevel, PromptsAndAnswersOnAClearedScreen) {
    play(newMaze() + Bytes{Escape} + line("plan") + line("12"));
    const console::Screen& s = run.screen;
    EXPECT_TRUE(textAt(s, 1, 1, NameQuestion, 7));
    EXPECT_TRUE(textAt(s, 1, 2, ">>", 7));
    EXPECT_TRUE(textAt(s, 3, 2, "plan", 14));
    // One round of the name question takes three rows: the question, the answer and a blank one. A
    // further blank row comes before the count question, which puts it on row 5.
    EXPECT_EQ(rowText(s, 3), std::string(80, ' '));
    EXPECT_EQ(rowText(s, 4), std::string(80, ' '));
    EXPECT_TRUE(textAt(s, 1, 5, CountQuestion, 7));
    EXPECT_TRUE(textAt(s, 32, 5, "12", 14));
    // The editor screen is gone.
    for (int r = 6; r <= 25; ++r) EXPECT_EQ(rowText(s, r), std::string(80, ' ')) << "row " << r;
    // The question ends at column 64, so text of the editor's top row could still show to its
    // right if the screen were not cleared.
    EXPECT_EQ(rowText(s, 1).substr(65), std::string(15, ' '));
    // The Enter after the count on row 5 leaves the cursor at the start of the next row.
    EXPECT_EQ(s.row, 6);
    EXPECT_EQ(s.column, 1);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(readFile("plan.mnd"), newLevel(12));
}

TEST_F(SaveLevel, CursorShownWhileTypingTheName) {
    std::vector<console::Screen> shots;
    // Has to be set up before play(), because the screens are recorded while the program asks for
    // its keys.
    recordScreens(run.backend, shots);
    play(newMaze() + Bytes{Escape} + line("a") + line("1"));
    // Requests: title, menu, ESC, then the name's first key.
    ASSERT_GE(shots.size(), 4u);
    const console::Screen& naming = shots[3];
    EXPECT_TRUE(naming.cursorVisible);
    // Right behind the \">>\" in columns 1 and 2, already in the colour of answers.
    EXPECT_EQ(naming.column, 3);
    EXPECT_EQ(naming.row, 2);
    EXPECT_EQ(naming.colour, 14);
}

TEST_F(SaveLevel, EmptyNameAsksAgain) {
    // Two empty answers, then the script runs out: no file yet.
    ProgramRun waiting;
    // The script stops after the empty name, which catches the program while it waits at the
    // repeated question. Here running out of keys is the expected end, so play() cannot be used.
    runScript(waiting, newMaze() + Bytes{Escape} + Bytes{Enter});
    ASSERT_TRUE(waiting.exhausted);
    EXPECT_TRUE(namesIn(dir.path()).empty());
    EXPECT_TRUE(textAt(waiting.screen, 1, 1, NameQuestion, 7));
    EXPECT_TRUE(textAt(waiting.screen, 1, 4, NameQuestion, 7));
    EXPECT_TRUE(textAt(waiting.screen, 1, 5, ">>", 7));
    EXPECT_EQ(rowText(waiting.screen, 6), std::string(80, ' '));

    play(newMaze() + Bytes{Escape} + Bytes{Enter} + line("b") + line("3"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"b.mnd"});
    EXPECT_EQ(readFile("b.mnd"), newLevel(3));
    // The repeated question moves the rest down by three rows: the name is typed on row 5 instead
    // of 2, and the count is asked on row 8 instead of 5.
    EXPECT_TRUE(textAt(run.screen, 1, 4, NameQuestion, 7));
    EXPECT_TRUE(textAt(run.screen, 3, 5, "b", 14));
    EXPECT_TRUE(textAt(run.screen, 1, 8, CountQuestion, 7));
}

TEST_F(SaveLevel, LongNameIsCutToEight) {
    play(newMaze() + Bytes{Escape} + line("abcdefghij") + line("1"));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"abcdefgh.mnd"});
    // The program's own variable outlives the run, so it can be read here. The cut applies to the
    // name, before the extension is added.
    EXPECT_EQ(maze::LevelFileName, "abcdefgh.mnd");
    EXPECT_TRUE(textAt(run.screen, 3, 2, "abcdefghij", 14)) << "the echo shows all that was typed";
}

TEST_F(SaveLevel, CountAnswers) {
    struct Case {
        Bytes answer;
        std::uint8_t count;
    };
    // \"$1F\" is hexadecimal, 1 * 16 + 15 = 31. Leading blanks are skipped and the number ends at
    // the next blank, so \"  42 obstacles\" is 42. Both ends of the signed 32-bit range are
    // accepted and then limited to 255; one step above the upper end is an error, tested below.
    const Case cases[] = {
        {line("0"), 0},       {line("7"), 7},     {line("-7"), 7},     {line("255"), 255},
        {line("256"), 255},   {line("-256"), 255}, {line("$1F"), 31},  {line("2147483647"), 255},
        {line("-2147483648"), 255}, {line("+9"), 9},
        {Bytes{Enter} + line("5"), 5},            // an empty line is no answer
        {line("  42 obstacles"), 42},
    };
    for (const Case& c : cases) {
        const std::string label(c.answer.begin(), c.answer.end());
        // Without this, a case that saved nothing could pass on the file of the case before it.
        fs::remove("c.mnd");
        ProgramRun r;
        runScript(r, newMaze() + Bytes{Escape} + line("c") + c.answer);
        ASSERT_FALSE(r.exhausted) << label;
        EXPECT_EQ(r.outcome.exitCode, 0) << label;
        Bytes saved = readFile("c.mnd");
        ASSERT_EQ(saved.size(), 1491u) << label;
        EXPECT_EQ(saved[1490], c.count) << label;
    }
}

// A count that is no number ends the save with 106 before anything replaces
// the level file: an old file of that name stays as it was, a new name is
// never created, and the maze is kept in a rescue file.
TEST_F(SaveLevel, BadCountEndsWith106KeepingTheOldFileAndRescuingTheMaze) {
    // Its magic differs from the one the program writes and it has no count byte, so any rewrite
    // of the file would change it.
    const Bytes old = levelBytes(Bytes(formats::CellCount, formats::Wall), "OLDLEVEL");
    const char* bad[] = {"abc", "2147483648", "1.5", "$"};
    for (const char* answer : bad) {
        for (bool existed : {false, true}) {
            SCOPED_TRACE(std::string(answer) + (existed ? ", over an old file" : ", a new file"));
            fs::remove("d.mnd");
            // A rescue file left by the previous answer would hide a run that wrote none.
            fs::remove("ratunek.mnd");
            if (existed) writeFile("d.mnd", old);
            ProgramRun r;
            runScript(r, newMaze() + Bytes{Escape} + line("d") + line(answer));
            ASSERT_FALSE(r.exhausted);
            EXPECT_EQ(r.outcome.exitCode, 106);
            EXPECT_TRUE(isReport(r.outcome.report, 106));
            // rfind with position 0 can match only at the start, so this tests the prefix; the
            // address after it is left open.
            EXPECT_EQ(r.outcome.report.rfind("Runtime error 106 at 0x", 0), 0u);
            if (existed) {
                EXPECT_EQ(readFile("d.mnd"), old);
            } else {
                EXPECT_FALSE(fs::exists("d.mnd"));
            }
            // No valid count was given, so the rescue file carries 0.
            EXPECT_EQ(readFile("ratunek.mnd"), newLevel(0));
            EXPECT_EQ(namesIn(dir.path()).size(), existed ? 2u : 1u) << "no temporary file stays behind";
            // The screen stays as it was: the question and the bad answer.
            EXPECT_TRUE(textAt(r.screen, 1, 5, CountQuestion, 7));
            EXPECT_TRUE(textAt(r.screen, 32, 5, answer, 14));
        }
    }
}

TEST_F(SaveLevel, LoadedLevelIsSavedBackAskingOnlyForTheCount) {
    formats::Grid g = filledGrid(formats::Wall);
    g.at(40, 10) = formats::Player;
    // Not a level file as this program writes it: other magic, extra bytes.
    Bytes original = levelBytes(Bytes(g.cells.begin(), g.cells.end()), "ABCDEFGH");
    // This stands in the place of the count. The saved file must hold the typed 4 instead, have
    // the usual magic and end at 1491 bytes, without the extra ones.
    original.push_back(77);
    for (int i = 0; i < 100; ++i) original.push_back(1);
    writeFile("old.mnd", original);

    play(loadMaze("old") + Bytes{Escape} + line("4"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"old.mnd"});
    EXPECT_EQ(readFile("old.mnd"), formats::encodeLevel(g, 4));
    const console::Screen& s = run.screen;
    EXPECT_EQ(rowText(s, 1), std::string(80, ' ')) << "no name question";
    EXPECT_TRUE(textAt(s, 1, 2, CountQuestion, 7));
    EXPECT_TRUE(textAt(s, 32, 2, "4", 14));
    for (int r = 3; r <= 25; ++r)
        EXPECT_EQ(rowText(s, r), std::string(80, ' ')) << "row " << r;
    EXPECT_TRUE(s.cursorVisible);
}

TEST_F(SaveLevel, MissingDirectoryEndsWith3) {
    // The name has 7 characters, so the cut to eight leaves it whole and the missing folder alone
    // causes the error.
    play(newMaze() + Bytes{Escape} + line("nodir/x") + line("1"));
    EXPECT_EQ(run.outcome.exitCode, 3);
    EXPECT_TRUE(isReport(run.outcome.report, 3));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"ratunek.mnd"}) << "only the rescue of the maze";
    EXPECT_EQ(readFile("ratunek.mnd"), newLevel(0));
    // The two keys left are the 1 and its Enter: the path fails before the count question is
    // reached.
    EXPECT_EQ(run.backend.keysLeft(), 2u) << "the count is never asked for";
}

TEST_F(SaveLevel, MenuLoadReadsFilesAsTheFormatDoes) {
    // The same files through menu choice 2: the loaded grid is the decoded
    // one, also where bytes are missing or stand for no kind.
    Bytes pattern(formats::CellCount);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(1 + (i * 3 + i / 19) % 5);
    Bytes patternLonger = levelBytes(pattern);
    patternLonger.insert(patternLonger.end(), {9, 1, 1, 1});
    const struct {
        const char* name;
        Bytes file;
        // The cells at (2, 3) and (79, 21), given as fixed kinds. Comparing with decodeLevel alone
        // would miss a mistake shared by the menu and the decoder.
        std::uint8_t firstCell, lastCell;
    } cases[] = {
        {"leading invalid bytes", levelBytes({0, 6, 0x1A, 4, 0, 5}), formats::Empty, formats::Goal},
        {"short file", levelBytes({3, 1, ' '}), formats::Player, formats::Wall},
        {"empty file", {}, formats::Empty, formats::Empty},
        {"kind codes in the magic", levelBytes({0}, std::string("\x03\x03\x03\x03\x03\x03\x03\x03")), formats::Empty,
         formats::Empty},
        {"exactly 1490 bytes", levelBytes(pattern), pattern.front(), pattern.back()},
        {"longer file", patternLonger, pattern.front(), pattern.back()},
    };
    for (const auto& c : cases) {
        writeFile("in.mnd", c.file);
        ProgramRun r;
        runScript(r, loadMaze("in"));
        // No keys follow the load, so the script runs out in the editor; an exit code would mean
        // that loading failed. The grid is then read from the program's own variable.
        ASSERT_TRUE(r.exhausted) << c.name << ": exit " << r.outcome.exitCode;
        EXPECT_EQ(maze::MazeGrid.cells, formats::decodeLevel(c.file).cells) << c.name;
        EXPECT_EQ(maze::MazeGrid.at(2, 3), c.firstCell) << c.name;
        EXPECT_EQ(maze::MazeGrid.at(79, 21), c.lastCell) << c.name;
    }
}

TEST_F(SaveLevel, DrawnMazeSavedAndLoadedBack) {
    using namespace formats;
    using maze::MazeGrid;
    // Walls down column 2 from row 4 to 6, the player at (10, 8), obstacles
    // at (11, 8) and (12, 8), the goal at (79, 21).
    const Bytes E{Enter};
    // The cursor starts at (2, 3), a digit picks the kind and Enter places it without moving on.
    // Three steps down give rows 4 to 6; 8 right and 2 down from (2, 6) lead to (10, 8). The last
    // moves overshoot on purpose: 12 + 80 and 8 + 20 lie far outside, and the cursor must stop at
    // (79, 21).
    Bytes draw = text("1") + down() + E + down() + E + down() + E + repeat(right(), 8) + repeat(down(), 2) +
                 text("3") + E + right() + text("4") + E + right() + E + repeat(right(), 80) +
                 repeat(down(), 20) + text("5") + E;
    Grid expected = filledGrid(Empty);
    expected.at(2, 4) = expected.at(2, 5) = expected.at(2, 6) = Wall;
    expected.at(10, 8) = Player;
    expected.at(11, 8) = expected.at(12, 8) = Obstacle;
    expected.at(79, 21) = Goal;

    play(newMaze() + draw + Bytes{Escape} + line("drawn") + line("2"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_TRUE(run.screen.cursorVisible);
    EXPECT_EQ(readFile("drawn.mnd"), encodeLevel(expected, 2));

    // Loaded back, the editor shows the same cells.
    ProgramRun back;
    runScript(back, loadMaze("drawn"));
    ASSERT_TRUE(back.exhausted);
    EXPECT_EQ(MazeGrid.cells, expected.cells);
    const console::Screen& s = back.screen;
    // The cell below this mark is empty; it is the place where the drawing moves began.
    EXPECT_TRUE(textAt(s, 2, 3, "K", 9));
    for (int r = 4; r <= 6; ++r) EXPECT_TRUE(textAt(s, 2, r, "\xDB", 7));
    EXPECT_TRUE(textAt(s, 10, 8, "o", 9));
    EXPECT_TRUE(textAt(s, 11, 8, "..", 14));
    EXPECT_TRUE(textAt(s, 79, 21, "M", 12));
    // The wall must end at row 6. No colour is given, as only the blank matters.
    EXPECT_TRUE(textAt(s, 2, 7, " "));
}

}  // namespace
