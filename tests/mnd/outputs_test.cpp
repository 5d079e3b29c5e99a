// What every command writes: never over an input, under whatever name it
// is reached; whole or not at all; nothing for an input that is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "mnd_fixtures.h"
#include "scratch_dir.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;

// Each command with an output named `out` and the input `in`, of the kind
// the command reads.
enum class Input { Level, Picture, Text };
struct Writer {
    const char* name;
    std::vector<std::string> args;  // "OUT" and "IN" stand for the two names
    Input input;
};
void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer Writers[] = {
    {"ToBmp", {"to-bmp", "--output", "OUT", "IN"}, Input::Level},
    {"FromBmp", {"from-bmp", "--output", "OUT", "IN"}, Input::Picture},
    {"Normalize", {"normalize", "--output", "OUT", "IN"}, Input::Picture},
    {"FromText", {"from-text", "--output", "OUT", "IN"}, Input::Text},
    {"Png", {"png", "--output", "OUT", "IN"}, Input::Level},
    {"Sheet", {"png", "--sheet", "OUT", "IN"}, Input::Level},
};

std::vector<std::string> argsFor(const Writer& w, const std::string& out, const std::string& in) {
    std::vector<std::string> args;
    for (const std::string& a : w.args) args.push_back(a == "OUT" ? out : a == "IN" ? in : a);
    return args;
}

// An input the command takes: a level, a picture, or a level's text form.
void writeInput(const Writer& w, const std::string& name) {
    const Bytes level = levelOf(openMaze());
    if (w.input == Input::Picture) return writeFile(name, pictureOf(openMaze()));
    writeFile(name, level);
    if (w.input == Input::Level) return;
    const ChildRun text = runMnd({"text", name});
    writeText(name, text.out);
}

class RefusesToWriteOverAnInput : public testing::TestWithParam<Writer> {};

TEST_P(RefusesToWriteOverAnInput, SamePathHardLinkOrSymbolicLink) {
    ScratchDir dir("mnd-out");
    writeInput(GetParam(), "in");
    const Bytes before = readFile("in");
    ASSERT_EQ(::link("in", "hard"), 0);
    ASSERT_EQ(::symlink("in", "soft"), 0);
    ASSERT_EQ(::symlink(dir.path().c_str(), "here"), 0);
    for (const std::string out : {"in", "hard", "soft", "./in", "here/in"}) {
        const ChildRun run = runMnd(argsFor(GetParam(), out, "in"));
        EXPECT_EQ(run.exitCode, 2) << out;
        EXPECT_EQ(run.err, "mnd: " + out + ": is an input file; not written over\n");
        EXPECT_EQ(readFile("in"), before) << out;
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"hard", "here", "in", "soft"}));  // no temporary left
}

TEST_P(RefusesToWriteOverAnInput, StandardOutputRedirectedToTheInput) {
    ScratchDir dir("mnd-out");
    writeInput(GetParam(), "in");
    const Bytes before = readFile("in");
    std::string command;
    for (const std::string& a : argsFor(GetParam(), "-", "in")) command += " '" + a + "'";
    const ChildRun run = runShell("'" + MndPath + "'" + command + " >>in");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "mnd: -: is an input file; not written over\n");
    EXPECT_EQ(readFile("in"), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusesToWriteOverAnInput, testing::ValuesIn(Writers),
                         [](const testing::TestParamInfo<Writer>& i) { return std::string(i.param.name); });

// Names typed with Polish letters, as the editor saves them in a UTF-8
// terminal: each command reads such an input and writes such an output,
// under the name given or the one made from the input's.
TEST(Outputs, NamesWithPolishLettersInAndOut) {
    ScratchDir dir("mnd-out");
    writeFile("\xc5\x82\xc4\x85ka.mnd", levelOf(openMaze()));   // łąka.mnd
    fs::create_directories("obrazki");
    ASSERT_EQ(runMnd({"to-bmp", "--dir", "obrazki", "\xc5\x82\xc4\x85ka.mnd"}).exitCode, 0);
    EXPECT_EQ(namesIn("obrazki"), (std::vector<std::string>{"\xc5\x82\xc4\x85ka.bmp"}));
    EXPECT_EQ(readFile("obrazki/\xc5\x82\xc4\x85ka.bmp"), pictureOf(openMaze()));
    ASSERT_EQ(runMnd({"from-bmp", "--output", "\xc5\xbc\xc3\xb3\xc5\x82w.mnd", "obrazki/\xc5\x82\xc4\x85ka.bmp"}).exitCode, 0);
    EXPECT_EQ(readFile("\xc5\xbc\xc3\xb3\xc5\x82w.mnd"), levelOf(openMaze()));   // żółw.mnd
    const ChildRun check = runMnd({"check", "--json", "\xc5\xbc\xc3\xb3\xc5\x82w.mnd"});
    EXPECT_NE(check.out.find("\"file\": \"\xc5\xbc\xc3\xb3\xc5\x82w.mnd\""), std::string::npos) << check.out;
    EXPECT_EQ(runMnd({"check", "\xc5\x82\xc4\x85ka.mnd"}).out, "\xc5\x82\xc4\x85ka.mnd: ok\n");
}

TEST(Outputs, AnInputLaterOnTheCommandLineIsNotWrittenOverEither) {
    ScratchDir dir("mnd-out");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("a.bmp", pictureOf(randomGrid(3)));  // a.mnd's default picture name, given as a level
    const ChildRun run = runMnd({"to-bmp", "a.mnd", "a.bmp"});
    EXPECT_EQ(run.exitCode, 2);
    // Refused for a.mnd's picture; a.bmp itself is no level to convert.
    EXPECT_EQ(run.err, "mnd: a.bmp: is an input file; not written over\n"
                       "mnd: a.bmp: is an 8-bit BMP picture, not a level\n");
    EXPECT_EQ(readFile("a.bmp"), pictureOf(randomGrid(3)));
}

TEST(Outputs, TemplateIsAnInputToo) {
    ScratchDir dir("mnd-out");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("t.dat", formats::pictureTemplate());
    const ChildRun run = runMnd({"to-bmp", "--template", "t.dat", "--output", "t.dat", "a.mnd"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(readFile("t.dat"), formats::pictureTemplate());
}

TEST(Outputs, MissingFileAmongGoodOnesLeavesNoOutputForIt) {
    ScratchDir dir("mnd-out");
    fs::create_directories("out");
    writeFile("a.bmp", pictureOf(randomGrid(1)));
    writeFile("c.bmp", pictureOf(randomGrid(2)));
    const ChildRun run = runMnd({"from-bmp", "--dir", "out", "a.bmp", "b.bmp", "c.bmp"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "mnd: b.bmp: No such file or directory\n");
    EXPECT_EQ(namesIn("out"), (std::vector<std::string>{"a.mnd", "c.mnd"}));
    EXPECT_EQ(readFile("out/c.mnd"), levelOf(randomGrid(2)));
}

TEST(Outputs, ReplacesAnOlderOutputWhole) {
    ScratchDir dir("mnd-out");
    writeFile("a.mnd", levelOf(randomGrid(4)));
    writeFile("a.bmp", Bytes(10, 0xAA));
    ASSERT_EQ(runMnd({"to-bmp", "a.mnd"}).exitCode, 0);
    EXPECT_EQ(readFile("a.bmp"), pictureOf(randomGrid(4)));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.bmp", "a.mnd"}));
}

// An output over a file that is reached through a symbolic link, that has
// a second name, or that only its owner may read: the file behind the link
// gets the picture and the link stays, both names show the new picture, and
// the permission bits stay as they were.
TEST(Outputs, LinksNamesAndPermissionBitsStay) {
    ScratchDir dir("mnd-out");
    writeFile("a.mnd", levelOf(randomGrid(5)));
    const Bytes picture = pictureOf(randomGrid(5));
    writeFile("real.bmp", Bytes(10, 0xAA));
    ASSERT_EQ(::symlink("real.bmp", "link.bmp"), 0);
    writeFile("two.bmp", Bytes(10, 0xBB));
    ASSERT_EQ(::link("two.bmp", "second.bmp"), 0);
    writeFile("own.bmp", Bytes(10, 0xCC));
    ASSERT_EQ(::chmod("own.bmp", 0600), 0);
    for (const char* out : {"link.bmp", "two.bmp", "own.bmp"})
        ASSERT_EQ(runMnd({"to-bmp", "--output", out, "a.mnd"}).exitCode, 0) << out;
    struct stat st{};
    ASSERT_EQ(::lstat("link.bmp", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    EXPECT_EQ(readFile("real.bmp"), picture);
    EXPECT_EQ(readFile("two.bmp"), picture);
    EXPECT_EQ(readFile("second.bmp"), picture) << "the second name was split off";
    ASSERT_EQ(::stat("own.bmp", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile("own.bmp"), picture);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"a.mnd", "link.bmp", "own.bmp", "real.bmp", "second.bmp", "two.bmp"}));
}

// An output over a file with two names is rewritten in place; a write over
// the file size limit (ulimit -f) fails half-way, and the old content is put
// back whole, an empty one too.
TEST(Outputs, FailedRewriteInPlacePutsTheOldContentBack) {
    for (const Bytes& old : {Bytes{}, Bytes(10, 0xBB)}) {
        SCOPED_TRACE(old.size());
        ScratchDir dir("mnd-out");
        writeFile("lvl.mnd", levelOf(randomGrid(6)));
        writeFile("a.png", old);
        ASSERT_EQ(::link("a.png", "b.png"), 0);
        const ChildRun run =
            runShell("ulimit -f 1; " + testing_support::shellQuote(MndPath) + " png --output a.png lvl.mnd");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "mnd: a.png: File too large\n");
        EXPECT_EQ(readFile("a.png"), old);
        EXPECT_EQ(readFile("b.png"), old);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.png", "b.png", "lvl.mnd"}));
    }
}

// Two outputs of one run that are one file, however they are spelt: the run
// is refused before anything is written, naming both sources.
TEST(Outputs, TwoSourcesOfOneOutputAreRefusedBeforeAnyIsWritten) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"to-bmp", "--dir", "out", "a/x.mnd", "b/x.mnd"}, "mnd: out/x.bmp: the output of both a/x.mnd and b/x.mnd"},
        {{"from-bmp", "--dir", "out", "a/x.bmp", "b/x.bmp"}, "mnd: out/x.mnd: the output of both a/x.bmp and b/x.bmp"},
        {{"png", "--dir", "out", "--sheet", "out/x.png", "a/x.mnd"}, "mnd: out/x.png: the output of both a/x.mnd and --sheet"},
        {{"png", "--dir", "out", "--sheet", "./out//x.png", "a/x.mnd"},
         "mnd: ./out//x.png: the output of both a/x.mnd and --sheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScratchDir dir("mnd-out");
        fs::create_directories("a");
        fs::create_directories("b");
        fs::create_directories("out");
        for (const char* name : {"a/x.mnd", "b/x.mnd"}) writeFile(name, levelOf(openMaze()));
        for (const char* name : {"a/x.bmp", "b/x.bmp"}) writeFile(name, pictureOf(openMaze()));
        const ChildRun run = runMnd(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.message + "; nothing written\n");
        EXPECT_EQ(namesIn("out"), std::vector<std::string>{});
    }
}

// An option that names a file or folder, given an empty name: a usage error,
// not an output beside the input.  "--output=" is that empty name too, not
// the next word (an input) taken for the name.
TEST(Outputs, EmptyOutputNameIsAUsageError) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"to-bmp", "--output", "", "a.mnd"},
                                                 {"to-bmp", "--dir", "", "a.mnd"},
                                                 {"png", "--sheet", "", "a.mnd"},
                                                 {"to-bmp", "--output=", "a.mnd", "b.mnd"},
                                                 {"png", "--sheet=", "a.mnd", "b.mnd"}}) {
        SCOPED_TRACE(args[1]);
        ScratchDir dir("mnd-out");
        const Bytes level = levelOf(openMaze());
        writeFile("a.mnd", level);
        writeFile("b.mnd", level);
        const ChildRun run = runMnd(args);
        EXPECT_EQ(run.exitCode, 2);
        const std::string option = args[1].substr(0, args[1].find('='));
        EXPECT_EQ(run.err.rfind("mnd: option '" + option + "' needs a name, not an empty one\n", 0), 0u) << run.err;
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.mnd", "b.mnd"}));
        EXPECT_EQ(readFile("a.mnd"), level);
    }
}

TEST(Outputs, UnwritableFolderIsReportedAndNothingIsLeft) {
    ScratchDir dir("mnd-out");
    writeFile("a.mnd", levelOf(openMaze()));
    const ChildRun run = runMnd({"to-bmp", "--dir", "no/such/folder", "a.mnd"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "mnd: no/such/folder/a.bmp: No such file or directory\n");
}

TEST(Outputs, BinaryIsNotWrittenToATerminalButTextIs) {
    ScratchDir dir("mnd-out");
    writeFile("a.mnd", levelOf(openMaze()));
    const ChildRun binary = runMndOnTerminal({"to-bmp", "--output", "-", "a.mnd"});
    EXPECT_EQ(binary.exitCode, 2);
    EXPECT_NE(binary.out.find("mnd: -: will not write binary data to a terminal"), std::string::npos) << binary.out;
    EXPECT_EQ(binary.out.find("BM"), std::string::npos);
    const ChildRun text = runMndOnTerminal({"text", "a.mnd"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out.rfind("count 0\r\n", 0), 0u) << text.out;
}

}  // namespace
