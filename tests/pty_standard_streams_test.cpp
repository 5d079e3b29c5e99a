// An empty file name stands for standard input or output.  Through the
// built program in a real pseudo-terminal: when that stream is the terminal
// itself, the program ends at once with error 5 and reads or writes nothing
// (no binary data from the keyboard or onto the screen); redirected to a
// file it works as before; closed, it gives the platform's error (EBADF, 9),
// never the terminal.  A fifo with nobody at its other end makes nothing
// wait.  And the screen is up to date while a file read waits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "formats/picture_format.h"
#include "picture_writers.h"
#include "pty_steps.h"

using namespace testing_support;

namespace {

const fs::path Data = DataDir;

formats::Grid patternGrid() {
    formats::Grid g{};
    for (std::size_t i = 0; i < g.cells.size(); ++i) g.cells[i] = static_cast<std::uint8_t>(1 + (i * 7 + i / 19) % 5);
    return g;
}

class StandardStreams : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(Data / "planszow.dat", dir.path() / "planszow.dat");
        writeFile(dir.path() / "lvl.mnd", formats::encodeLevel(patternGrid(), 3));
        before_ = filesIn(dir.path());
    }
    // No file was added or changed.
    void expectNothingWritten() const {
        EXPECT_EQ(filesIn(dir.path()), before_);
        EXPECT_EQ(readFile(dir.path() / "lvl.mnd"), formats::encodeLevel(patternGrid(), 3));
    }
    ScratchDir dir;
    std::vector<std::string> before_;
};

// ---- a terminal on the standard stream: error 5 at once ----------------------

struct TerminalCase {
    const char* name;
    std::string menuKey;
    std::vector<Step> steps;
    bool stdoutIsTerminal;
};

class EmptyNameOnATerminal : public StandardStreams, public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(EmptyNameOnATerminal, EndsWithErrorFiveAndReadsOrWritesNothing) {
    const TerminalCase& c = GetParam();
    PtyOptions options;
    if (c.stdoutIsTerminal) options.out = StreamTo::Terminal;
    PtySession s(dir.path(), ProgramPath, options);
    ASSERT_TRUE(runJob(s, c.menuKey, c.steps));
    const auto enter = Clock::now();
    ChildEnd end = s.waitEnd(3000);
    const auto took = std::chrono::duration_cast<Ms>(Clock::now() - enter);
    EXPECT_TRUE(end.exited(5)) << end.describe();
    EXPECT_LT(took.count(), 1000) << "the program did not end at once";
    expectNothingWritten();
    if (c.stdoutIsTerminal) {
        // The report is all that reaches the screen: no picture header.
        std::string out = s.output();
        EXPECT_NE(out.find("Runtime error 5 at 0x"), std::string::npos);
        EXPECT_EQ(out.find("BM&\n"), std::string::npos) << "picture bytes were written onto the terminal";
    } else {
        EXPECT_EQ(readText(dir.path() / "stdout.txt").rfind("Runtime error 5 at 0x", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, EmptyNameOnATerminal,
    ::testing::Values(TerminalCase{"ImportPictureName", "3", {{ImportName, "\r"}}, false},
                      TerminalCase{"ExportLevelName", "4", {{ExportLevel, "\r"}, {ExportPicture, "nowy.bmp\r"}}, false},
                      TerminalCase{"ExportPictureName", "4", {{ExportLevel, "lvl.mnd\r"}, {ExportPicture, "\r"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- redirected: as before ---------------------------------------------------

// Menu choice 3 on standard input redirected from `picture`, then the maze
// saved unchanged as imp.mnd.
::testing::AssertionResult importFromStandardInput(const fs::path& dir, const fs::path& picture) {
    PtyOptions options;
    options.in = StreamTo::File;
    options.inFile = picture.string();
    PtySession s(dir, ProgramPath, options);
    if (auto job = runJob(s, "3", {{ImportName, "\r"}}); !job) return job;
    if (!s.waitFor(Legend)) return ::testing::AssertionFailure() << "no editor";
    s.waitQuiet();
    std::size_t at = 0;
    if (!toNameQuestion(s, at)) return ::testing::AssertionFailure() << "no name question";
    s.write("imp\r");
    if (!s.waitFor("Ile przeszkod", at)) return ::testing::AssertionFailure() << "no count question";
    s.write("0\r");
    if (ChildEnd end = s.waitEnd(3000); !end.exited(0)) return ::testing::AssertionFailure() << end.describe();
    return ::testing::AssertionSuccess();
}

// The picture from standard input (a file): the editor gets its maze, which
// saves as a level.
TEST_F(StandardStreams, ImportReadsARedirectedStandardInput) {
    ASSERT_TRUE(importFromStandardInput(dir.path(), Data / "PROBKI" / "wzor2.bmp"));
    const formats::Grid expected = formats::decodePicture(readFile(Data / "PROBKI" / "wzor2.bmp"));
    EXPECT_EQ(readFile(dir.path() / "imp.mnd"), formats::encodeLevel(expected, 0));
}

// A picture that is decoded (not in the editor's own layout) is read from
// standard input to its end.
TEST_F(StandardStreams, ImportDecodesAPictureFromStandardInput) {
    writeFile(dir.path() / "in.png", picture_writers::pngOf(patternGrid(), {"", PNG_COLOR_TYPE_RGB, 8}));
    ASSERT_TRUE(importFromStandardInput(dir.path(), dir.path() / "in.png"));
    EXPECT_EQ(readFile(dir.path() / "imp.mnd"), formats::encodeLevel(patternGrid(), 0));
}

// The level from standard input and the picture to standard output, both
// files: the picture is the template and the level's pixel rows.
TEST_F(StandardStreams, ExportUsesRedirectedStandardStreams) {
    PtyOptions options;
    options.in = StreamTo::File;
    options.inFile = (dir.path() / "lvl.mnd").string();
    PtySession s(dir.path(), ProgramPath, options);
    ASSERT_TRUE(runJob(s, "4", {{ExportLevel, "\r"}, {ExportPicture, "\r"}}));
    EXPECT_TRUE(s.waitEnd(3000).exited(0));
    Bytes expected = readFile(Data / "planszow.dat");
    Bytes rows = formats::encodePixelRows(patternGrid());
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(readFile(dir.path() / "stdout.txt"), expected);
}

// ---- closed: the platform's error, never the terminal --------------------------

TEST_F(StandardStreams, ClosedStandardStreamGivesEbadf) {
    const struct {
        const char* what;
        StreamTo in, out;
        std::string menuKey;
        std::vector<Step> steps;
    } cases[] = {
        {"import, standard input closed", StreamTo::Closed, StreamTo::File, "3", {{ImportName, "\r"}}},
        {"export level, standard input closed", StreamTo::Closed, StreamTo::File, "4",
         {{ExportLevel, "\r"}, {ExportPicture, "nowy.bmp\r"}}},
        {"export picture, standard output closed", StreamTo::Terminal, StreamTo::Closed, "4",
         {{ExportLevel, "lvl.mnd\r"}, {ExportPicture, "\r"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyOptions options;
        options.in = c.in;
        options.out = c.out;
        PtySession s(dir.path(), ProgramPath, options);
        ASSERT_TRUE(runJob(s, c.menuKey, c.steps));
        ChildEnd end = s.waitEnd(3000);
        EXPECT_TRUE(end.exited(EBADF)) << end.describe();
        EXPECT_EQ(s.output().find("BM&\n"), std::string::npos) << "picture bytes went to the terminal";
        fs::remove(dir.path() / "stdout.txt");
        fs::remove(dir.path() / "stderr.txt");
        expectNothingWritten();
    }
}

// ---- fifos: no file operation waits for another program -----------------------

// A level that is a fifo nobody writes reads as an empty file: the editor
// comes up at once.  Saved back over the fifo, which nobody reads, the save
// fails at once, where the file is created, with the platform's number
// (ENXIO), and the maze is rescued.
TEST_F(StandardStreams, LevelFifoThatNobodyWritesReadsAsEmpty) {
    ASSERT_EQ(::mkfifo((dir.path() / "rura.mnd").c_str(), 0600), 0);
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(runJob(s, "2", {{">>", "rura\r"}}));
    ASSERT_TRUE(s.waitFor(Legend, 0, 2000)) << "opening the fifo waited for a writer";
    s.waitQuiet();
    s.write("\x1b");
    ChildEnd end = s.waitEnd(2000);
    EXPECT_TRUE(end.exited(ENXIO)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), ENXIO));
    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd",
                           formats::decodeLevel(Bytes(formats::LevelCountOffset, formats::PastEndByte))));
    struct stat st{};
    ASSERT_EQ(::lstat((dir.path() / "rura.mnd").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A picture name that is a fifo nobody reads: ENXIO at once, nothing
// written anywhere.
TEST_F(StandardStreams, PictureFifoThatNobodyReadsFailsAtOnce) {
    ASSERT_EQ(::mkfifo((dir.path() / "rura.bmp").c_str(), 0600), 0);
    before_ = filesIn(dir.path());   // the fifo among them
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(runJob(s, "4", {{ExportLevel, "lvl.mnd\r"}, {ExportPicture, "rura.bmp\r"}}));
    ChildEnd end = s.waitEnd(2000);
    EXPECT_TRUE(end.exited(ENXIO)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), ENXIO));
    expectNothingWritten();
}

// ---- the screen while a read waits ---------------------------------------------

// A level that is a fifo whose writer has not written yet: the read waits.
// By then the terminal already shows the screen after the Enter (the cursor
// hidden), not the prompt as it was while typing.
TEST_F(StandardStreams, ScreenIsPresentedBeforeAReadThatWaits) {
    ASSERT_EQ(::mkfifo((dir.path() / "rura.mnd").c_str(), 0600), 0);
    // The writer's end, open before the program opens its own.
    int fd = ::open((dir.path() / "rura.mnd").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toMenu(s));
    std::size_t at = s.outputSize();
    s.write("2");
    ASSERT_TRUE(s.waitFor(">>", at));
    s.write("rura");
    ASSERT_TRUE(s.waitFor("rura", at));
    s.waitQuiet(30);
    at = s.outputSize();
    s.write("\r");
    EXPECT_TRUE(s.waitFor("\x1b[?25l", at, 2000)) << "the cursor still shows at the prompt while the read waits";
    // Now the level comes, and the editor shows it.
    Bytes level = formats::encodeLevel(patternGrid(), 0);
    ASSERT_EQ(::write(fd, level.data(), level.size()), static_cast<ssize_t>(level.size()));
    ::close(fd);
    EXPECT_TRUE(s.waitFor(Legend, at));
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
}

}  // namespace
