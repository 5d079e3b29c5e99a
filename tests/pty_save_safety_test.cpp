// Saving without losing a level, through the built program in a real
// pseudo-terminal: a save that fails (a count that is no number, a bad
// name, a full disk, a read-only folder, the file size limit) or is cut off
// (kill -9, the window closed) leaves the old level file byte for byte as it
// was, no half-written or temporary file, and the maze being edited in
// exactly one complete rescue file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include "pty_steps.h"

using namespace testing_support;

namespace {

// The level the tests load: empty but for a wall down column 40, count 9.
formats::Grid oldGrid() {
    formats::Grid g{};
    g.cells.fill(formats::Empty);
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) g.at(40, r) = formats::Wall;
    return g;
}
const Bytes OldLevel = formats::encodeLevel(oldGrid(), 9);

// The old level with DrawKeys drawn over it.
formats::Grid editedGrid() {
    formats::Grid g = drawnGrid();
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) g.at(40, r) = formats::Wall;
    return g;
}


// The one line on standard error that names the rescue file.
std::string rescueLine(const std::string& where) { return "planszownik: labirynt zachowany w pliku " + where + "\n"; }

// The line on standard error that says what failed.
std::string errorLine(const std::string& reason, int number) {
    return "planszownik: " + reason + " (run-time error " + std::to_string(number) + ")\n";
}

// Title key, menu choice 2 and `name`: the editor on that level.
::testing::AssertionResult toLoadedEditor(PtySession& s, const std::string& name) {
    auto menu = toMenu(s);
    return menu ? reach(s, "2" + name + "\r", Legend, 80) : menu;
}

// ESC in the editor and, for a new maze, `name` at the name question: the
// count question is up.
::testing::AssertionResult toCountQuestion(PtySession& s, const std::string& name = "") {
    std::size_t at = s.outputSize();
    s.write("\x1b");
    if (!name.empty()) {
        if (!s.waitFor("Pod jaka nazwa", at)) return ::testing::AssertionFailure() << "no name question";
        s.write(name + "\r");
    }
    if (!s.waitFor("Ile przeszkod", at)) return ::testing::AssertionFailure() << "no count question";
    s.waitQuiet();
    return ::testing::AssertionSuccess();
}

class SaveSafety : public ::testing::Test {
protected:
    ScratchDir dir;
};

// A loaded level, edited, saved with a count that is no number: error 106,
// the level file as it was, the edited maze in the rescue file.
TEST_F(SaveSafety, BadCountKeepsTheOldLevelAndRescuesTheEditedMaze) {
    writeFile(dir.path() / "lvl.mnd", OldLevel);
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toLoadedEditor(s, "lvl"));
    ASSERT_TRUE(draw(s));
    ASSERT_TRUE(toCountQuestion(s));
    s.write("12abc\r");
    ChildEnd end = s.waitEnd(3000);
    EXPECT_TRUE(end.exited(106)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), 106));
    EXPECT_EQ(readFile(dir.path() / "lvl.mnd"), OldLevel);
    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", editedGrid()));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"lvl.mnd", "ratunek.mnd"}));
    EXPECT_EQ(readText(dir.path() / "stderr.txt"),
              rescueLine("ratunek.mnd") + errorLine("\"12abc\" is not a whole number in the signed 32-bit range", 106));
}

// kill -9 while the count question is open: nothing can run any more, and
// yet the old level is whole and no temporary file is left; a new name was
// never created.
TEST_F(SaveSafety, KillAtTheCountQuestionLeavesNoStrayFile) {
    struct Case {
        const char* what;
        bool loaded;
    };
    for (const Case c : {Case{"loaded level", true}, Case{"new maze", false}}) {
        SCOPED_TRACE(c.what);
        ScratchDir sub;
        if (c.loaded) writeFile(sub.path() / "lvl.mnd", OldLevel);
        PtySession s(sub.path(), ProgramPath);
        if (c.loaded) {
            ASSERT_TRUE(toLoadedEditor(s, "lvl"));
            ASSERT_TRUE(draw(s));
            ASSERT_TRUE(toCountQuestion(s));
        } else {
            ASSERT_TRUE(toEditor(s));
            ASSERT_TRUE(draw(s));
            ASSERT_TRUE(toCountQuestion(s, "plan"));
        }
        s.signal(SIGKILL);
        EXPECT_TRUE(s.waitEnd(3000).signalled(SIGKILL));
        if (c.loaded) {
            EXPECT_EQ(readFile(sub.path() / "lvl.mnd"), OldLevel);
            EXPECT_EQ(filesIn(sub.path()), std::vector<std::string>{"lvl.mnd"});
        } else {
            EXPECT_EQ(filesIn(sub.path()), std::vector<std::string>{});
        }
    }
}

// A name in a folder that does not exist: error 3, and the maze is kept.
TEST_F(SaveSafety, MistypedNameGivesErrorThreeAndARescue) {
    PtySession s(dir.path(), ProgramPath);
    std::size_t at = 0;
    ASSERT_TRUE(drawnToNameQuestion(s, at));
    s.write("zz/q\r");
    ChildEnd end = s.waitEnd(3000);
    EXPECT_TRUE(end.exited(3)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), 3));
    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", drawnGrid()));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ratunek.mnd"});
    EXPECT_EQ(readText(dir.path() / "stderr.txt"),
              rescueLine("ratunek.mnd") + errorLine("zz/q.mnd: No such file or directory", 3));
}

// The window closed (the pseudo-terminal's master side goes away) in three
// places: the end of input, the hangup and the rescue must not race into an
// empty rescue file or two copies.  Each place is tried several times,
// since the race showed in about one of three closes.
enum class CloseAt { Editor, SizeNotice, CountQuestion, WhileDrawing };

class ClosingTheWindow : public ::testing::TestWithParam<CloseAt> {};

TEST_P(ClosingTheWindow, LeavesExactlyOneCompleteRescue) {
    constexpr int Rounds = 10;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchDir sub;
        // As in a terminal window: the hangup goes to the shell in front of
        // the program first, and reaches the program a moment later.
        PtyOptions options;
        options.behindLeader = true;
        PtySession s(sub.path(), ProgramPath, options);
        ASSERT_TRUE(toEditor(s));
        ASSERT_TRUE(draw(s));
        if (GetParam() == CloseAt::SizeNotice) {
            std::size_t at = s.outputSize();
            s.resize(60, 20);
            ASSERT_TRUE(s.waitFor("za male", at));
        } else if (GetParam() == CloseAt::CountQuestion) {
            ASSERT_TRUE(toCountQuestion(s, "plan"));
        } else if (GetParam() == CloseAt::WhileDrawing) {
            // Moves there and back: the editor is busy drawing when the
            // terminal goes, and the cells stay as drawn.
            std::string moves;
            for (int i = 0; i < 100; ++i) moves += "\x1b[C\x1b[D";
            s.write(moves, 10000, true);
        }
        s.hangUp();
        ChildEnd end = s.waitEnd(3000);
        ASSERT_FALSE(end.timedOut);
        ASSERT_EQ(filesIn(sub.path()), std::vector<std::string>{"ratunek.mnd"});
        ASSERT_TRUE(isRescueOf(sub.path() / "ratunek.mnd", drawnGrid()));
    }
}

std::string stageName(const ::testing::TestParamInfo<CloseAt>& info) {
    const char* const names[] = {"InThePlainEditor", "UnderTheSizeNotice", "AtTheCountQuestion", "WhileDrawing"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Stages, ClosingTheWindow,
                         ::testing::Values(CloseAt::Editor, CloseAt::SizeNotice, CloseAt::CountQuestion,
                                           CloseAt::WhileDrawing),
                         stageName);

// ---- a disk that is full or read-only: a small file system of our own ------

// A 64 KiB tmpfs mounted at `at` for the life of the object (root only).
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directory(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fill every free byte.
    void fill() const {
        int fd = ::open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char block[512] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
    bool makeReadOnly() const {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// The level on a disk that then fills up or becomes read-only, loaded with
// that disk as the current folder: the save fails at once (101 on the first
// write, 5 on the create), the level stays whole, and the rescue goes to the
// home folder.
TEST_F(SaveSafety, FullOrReadOnlyDiskSendsTheRescueHome) {
    REQUIRE_ROOT("mount a small file system");
    const struct {
        const char* what;
        bool readOnly;
        int code;
        const char* reason;
    } cases[] = {{"full disk", false, 101, "lvl.mnd: No space left on device"},
                 {"read-only folder", true, 5, "lvl.mnd: Read-only file system"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir sub;
        const fs::path disk = sub.path() / "disk";
        SmallDisk small(disk);
        REQUIRE_OR_SKIP(small.mounted(), "cannot mount a tmpfs here (CAP_SYS_ADMIN)");
        writeFile(disk / "lvl.mnd", OldLevel);
        if (c.readOnly) {
            ASSERT_TRUE(small.makeReadOnly());
        } else {
            small.fill();
        }
        const auto before = filesIn(disk);
        PtyOptions options;
        options.workDir = disk;
        PtySession s(sub.path(), ProgramPath, options);
        ASSERT_TRUE(toLoadedEditor(s, "lvl"));
        ASSERT_TRUE(draw(s));
        s.write("\x1b");   // the save fails before the count question
        ChildEnd end = s.waitEnd(3000);
        EXPECT_TRUE(end.exited(c.code)) << end.describe();
        EXPECT_TRUE(reported(sub.path(), c.code));
        EXPECT_EQ(readFile(disk / "lvl.mnd"), OldLevel);
        EXPECT_EQ(filesIn(disk), before) << "a file was left on the disk";
        // The home folder is the session's own folder (see PtySession).
        const std::string home = sub.path().string() + "/ratunek.mnd";
        EXPECT_TRUE(isRescueOf(home, editedGrid()));
        EXPECT_EQ(readText(sub.path() / "stderr.txt"), rescueLine(home) + errorLine(c.reason, c.code));
    }
}

// ---- limits ------------------------------------------------------------------

// A file size limit (ulimit -f) below a level: the write that goes over it
// fails (101) instead of ending the program without a word, and nothing is
// left.  The rescue does not fit under the limit either, and the line on
// standard error says so.
TEST_F(SaveSafety, FileSizeLimitIsAFailedWrite) {
    PtyOptions options;
    options.limits = {{RLIMIT_FSIZE, 1024}};
    PtySession s(dir.path(), ProgramPath, options);
    std::size_t at = 0;
    ASSERT_TRUE(drawnToNameQuestion(s, at));
    s.write("plan\r");
    ChildEnd end = s.waitEnd(3000);
    EXPECT_TRUE(end.exited(101)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), 101));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(readText(dir.path() / "stderr.txt"),
              "planszownik: nie udalo sie zachowac labiryntu (zaden folder nie przyjal pliku)\n" +
                  errorLine("plan.mnd: File too large", 101));
}

// An allocation that fails (here under an address-space limit, for a
// template of 12 MiB) ends the program with the platform's out-of-memory
// number and the usual report, not with an abort, and writes nothing.
TEST_F(SaveSafety, FailedAllocationIsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime cannot start under an address-space limit";
#endif
    writeFile(dir.path() / "planszow.dat", Bytes(12u << 20, 'A'));
    writeFile(dir.path() / "lvl.mnd", OldLevel);
    PtyOptions options;
    options.limits = {{RLIMIT_AS, 24u << 20}};
    PtySession s(dir.path(), ProgramPath, options);
    ASSERT_TRUE(toMenu(s));
    ASSERT_TRUE(reach(s, "4", "MND >>"));
    ASSERT_TRUE(reach(s, "lvl.mnd\r", "BMP >>"));
    s.write("nowy.bmp\r");
    ChildEnd end = s.waitEnd(5000);
    EXPECT_TRUE(end.exited(ENOMEM)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), ENOMEM));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"lvl.mnd", "planszow.dat"}));
}

// With almost no file descriptors left (ulimit -n 5) there is no room for
// the wake-up pipe: the handlers are there all the same, a window change
// still repaints, and SIGTERM gives the terminal back and keeps the maze.
TEST_F(SaveSafety, FewDescriptorsStillHandleSignals) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own (its memory checks write to a pipe)";
#endif
    PtyOptions options;
    options.limits = {{RLIMIT_NOFILE, 5}};
    PtySession s(dir.path(), ProgramPath, options);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(draw(s));
    std::size_t at = s.outputSize();
    s.resize(60, 20);
    EXPECT_TRUE(s.waitFor("za male", at)) << "no notice without the pipe";
    at = s.outputSize();
    s.resize(80, 25);
    EXPECT_TRUE(s.waitFor(Legend, at)) << "no repaint without the pipe";
    s.waitQuiet();
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
    termios after{};
    ASSERT_TRUE(s.modesNow(after));
    EXPECT_TRUE(sameModes(after, s.modesBefore())) << "terminal modes not given back";
    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", drawnGrid()));
}

}  // namespace
