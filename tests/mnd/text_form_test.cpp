// mnd text and mnd from-text: the text form, its round trip to the same
// bytes, and what from-text rejects, with the line and column.
#include <gtest/gtest.h>

#include "mnd_fixtures.h"
#include "scratch_dir.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;

// Builds one maze row of exactly 78 cells plus its line end, 79 bytes in all: `first` at the left,
// `last` at the right and `fill` between. The two ends together must fit in 78 cells, because the
// subtraction is unsigned and would wrap round to a huge length.
std::string row(const std::string& first, char fill, const std::string& last = "") {
    return first + std::string(formats::Width - first.size() - last.size(), fill) + last + "\n";
}

// A valid text form: the count line and 19 rows of '.'.
std::string emptyText(const std::string& countLine = "count 0\n") {
    std::string t = countLine;
    for (int r = 0; r < formats::Height; ++r) t += row("", '.');
    return t;
}

// The text with line `line` (1-based) replaced.
std::string replaceLine(const std::string& text, int line, const std::string& with) {
    std::vector<std::string> ls = lines(text);
    ls[static_cast<std::size_t>(line - 1)] = with;
    std::string out;
    for (auto& l : ls) out += l + "\n";
    return out;
}

TEST(Text, EachKindHasItsCharacterTopRowFirst) {
    ScratchDir dir("mnd-text");
    formats::Grid g = openMaze();                  // player top left, goal bottom right
    // Grid coordinates are column, then row, and the top left cell is (2, 3), so these two cells
    // come right after the player: "o#*".
    g.at(3, 3) = formats::Wall;
    g.at(4, 3) = formats::Obstacle;
    writeFile("a.mnd", levelOf(g, 42));
    const ChildRun run = runMnd({"text", "a.mnd"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string expected = "count 42\n" + row("o#*", '.');
    // The 17 rows between the first and the last, which are written out separately.
    for (int r = 1; r < formats::Height - 1; ++r) expected += row("", '.');
    expected += row("", '.', "M");
    EXPECT_EQ(run.out, expected);
}

TEST(Text, ThenFromTextGivesTheSameBytes) {
    ScratchDir dir("mnd-text");
    struct Case {
        formats::Grid grid;
        std::uint8_t count;
    };
    // Counts 0 and 255 are the ends of the range the text form accepts.
    const Case cases[] = {{randomGrid(1), 0}, {randomGrid(2), 7}, {randomGrid(3), 255}, {openMaze(), 3}};
    for (const Case& k : cases) {
        const Bytes level = levelOf(k.grid, k.count);
        writeFile("in.mnd", level);
        const ChildRun text = runMnd({"text", "in.mnd"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        writeText("in.txt", text.out);
        const ChildRun back = runMnd({"from-text", "--output", "out.mnd", "in.txt"});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(readFile("out.mnd"), level) << "count " << int(k.count);
    }
    // The shipped example too, through standard input and output.
    const Bytes example = readFile(DataDir / "wzor2.mnd");
    // Built from a begin and end pair because a level is binary: a zero byte must not end the
    // string.
    const ChildRun text = runMnd({"text", "-"}, std::string(example.begin(), example.end()));
    const ChildRun back = runMnd({"from-text", "--output", "-", "-"}, text.out);
    EXPECT_EQ(Bytes(back.out.begin(), back.out.end()), example);
}

TEST(FromText, TakesCrLfLineEndsAndTheDefaultName) {
    ScratchDir dir("mnd-text");
    const Bytes level = levelOf(randomGrid(9), 12);
    writeFile("in.mnd", level);
    std::string crlf;
    // Only line feeds are widened, so each carriage return stands right before one; the
    // LoneCarriageReturn case below has one inside a row and is refused.
    for (char c : runMnd({"text", "in.mnd"}).out) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeText("level.txt", crlf);
    const ChildRun run = runMnd({"from-text", "level.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The input was named in.mnd, so level.mnd can only come from the default name, level.txt with
    // its extension replaced.
    EXPECT_EQ(readFile("level.mnd"), level);
}

TEST(FromText, LastRowWithoutLineEnd) {
    ScratchDir dir("mnd-text");
    std::string t = emptyText();
    // Drops only the final line feed; the last row still has its 78 cells.
    t.pop_back();
    writeText("t.txt", t);
    EXPECT_EQ(runMnd({"from-text", "--output", "o.mnd", "t.txt"}).exitCode, 0);
    EXPECT_EQ(readFile("o.mnd"), levelOf(filledGrid(formats::Empty), 0));
}

struct Reject {
    const char* name;
    std::string text;
    std::string reason;  // after "mnd: t.txt: "
};
// Found by GoogleTest through the type's namespace; a failure then shows the case's name instead
// of the struct's bytes.
void PrintTo(const Reject& r, std::ostream* os) { *os << r.name; }

const std::vector<Reject>& rejects() {
    const std::string ok = emptyText();
    std::string lastRowCut = ok;
    // The last row is 79 bytes with its line end, so cutting 40 leaves 39 cells and the error
    // falls on column 40.
    lastRowCut.resize(lastRowCut.size() - 40);
    static const std::vector<Reject> all = {
        {"Empty", "", "line 1, column 1: the text is empty; \"count N\" expected"},
        {"NotCount", replaceLine(ok, 1, "cout 3"),
         "line 1, column 4: \"count N\" with N from 0 to 255 expected"},
        {"CountWithoutNumber", replaceLine(ok, 1, "count "),
         "line 1, column 7: \"count N\" with N from 0 to 255 expected"},
        {"CountNotANumber", replaceLine(ok, 1, "count 1x"),
         "line 1, column 8: 'x' where a digit or the line end belongs"},
        {"CountTooLarge", replaceLine(ok, 1, "count 256"), "line 1, column 7: the count is more than 255"},
        {"NegativeCount", replaceLine(ok, 1, "count -1"),
         "line 1, column 7: '-' where a digit or the line end belongs"},
        {"WrongCharacter", replaceLine(ok, 5, std::string(11, '.') + "x" + std::string(66, '.')),
         "line 5, column 12: 'x' is none of # . o * M"},
        {"CodeInsteadOfCharacter", replaceLine(ok, 2, "3" + std::string(77, '.')),
         "line 2, column 1: '3' is none of # . o * M"},
        {"LoneCarriageReturn", replaceLine(ok, 7, std::string(30, '.') + "\r" + std::string(47, '.')),
         "line 7, column 31: byte 0x0D is none of # . o * M"},
        {"ShortRow", replaceLine(ok, 20, std::string(77, '.')), "line 20, column 78: the row ends after 77 of 78 cells"},
        {"LongRow", replaceLine(ok, 3, std::string(79, '.')), "line 3, column 79: the row is longer than 78 cells"},
        {"EighteenRows", ok.substr(0, ok.size() - 79), "line 20, column 1: the text ends after 18 of 19 maze rows"},
        {"TextAfterTheRows", ok + "extra\n", "line 21, column 1: text after the 19 maze rows"},
        {"EmptyLineAfterTheRows", ok + "\n", "line 21, column 1: text after the 19 maze rows"},
        {"LastRowCut", lastRowCut, "line 20, column 40: the row ends after 39 of 78 cells"},
    };
    return all;
}

class FromTextReject : public testing::TestWithParam<Reject> {};

TEST_P(FromTextReject, NamesLineAndColumnAndWritesNothing) {
    ScratchDir dir("mnd-text");
    writeText("t.txt", GetParam().text);
    const ChildRun run = runMnd({"from-text", "t.txt"});
    EXPECT_EQ(run.err, "mnd: t.txt: " + GetParam().reason + "\n");
    EXPECT_EQ(run.exitCode, 2);
    // With no --output the result would be t.mnd beside the input, so the listing would show it.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"t.txt"});
}

// Each case's name becomes part of its test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, FromTextReject, testing::ValuesIn(rejects()),
                         [](const testing::TestParamInfo<Reject>& i) { return std::string(i.param.name); });

}  // namespace
