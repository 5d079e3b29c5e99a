// Whole-file replacement as the saves use it: the file a symbolic link
// points to is replaced and the link stays, the permission bits stay, a
// file with several names is written in place (so every name sees the new
// level), and after every save the folder holds exactly the files it should,
// no temporary one.  Also on a file system without unnamed temporary files,
// where named ones stand in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "job_helpers.h"
#include "formats/level_format.h"
#include "formats/picture_format.h"
#include "support.h"
#include "unnamed_files_filter.h"

using namespace testing_support;
using namespace job_helpers;
namespace fs = std::filesystem;

namespace {

// The level the tests load (all walls, count 4) and what the script below
// makes of it: (2,3) emptied, saved back with count 7.
const Bytes OldLevel = formats::encodeLevel(filledGrid(formats::Wall), 4);
Bytes savedLevel() {
    formats::Grid g = filledGrid(formats::Wall);
    g.at(2, 3) = formats::Empty;
    return formats::encodeLevel(g, 7);
}
const Bytes EditAndSave = loadMaze("lvl") + text("2") + Bytes{Enter, Escape} + line("7");

void runToTheEnd(const Bytes& keys) {
    ProgramRun r;
    runScript(r, keys);
    ASSERT_FALSE(r.exhausted);
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.report;
}

class Replace : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(Replace, LinkedLevelReplacesTheFileTheLinkPointsTo) {
    const struct {
        const char* what;
        std::string linkTo;   // as stored in the link
        fs::path file;        // the file it reaches
    } cases[] = {
        {"link in the same folder", "real.mnd", "real.mnd"},
        {"relative link into a folder", "sub/real.mnd", "sub/real.mnd"},
        {"absolute link", (dir.path() / "sub" / "abs.mnd").string(), "sub/abs.mnd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories("sub");
        writeFile(c.file, OldLevel);
        fs::create_symlink(c.linkTo, "lvl.mnd");
        const auto names = namesIn(dir.path());
        runToTheEnd(EditAndSave);
        EXPECT_TRUE(fs::is_symlink("lvl.mnd")) << "the link was replaced by a file";
        EXPECT_EQ(fs::read_symlink("lvl.mnd").string(), c.linkTo);
        EXPECT_EQ(readFile(c.file), savedLevel());
        EXPECT_EQ(namesIn(dir.path()), names) << "files were added or removed";
        fs::remove("lvl.mnd");
        fs::remove(c.file);
    }
}

TEST_F(Replace, PermissionBitsStay) {
    for (auto mode : {0640, 0604, 0600, 0755}) {
        SCOPED_TRACE(mode);
        writeFile("lvl.mnd", OldLevel);
        ASSERT_EQ(::chmod("lvl.mnd", static_cast<mode_t>(mode)), 0);
        runToTheEnd(EditAndSave);
        struct stat st{};
        ASSERT_EQ(::stat("lvl.mnd", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(mode));
        EXPECT_EQ(readFile("lvl.mnd"), savedLevel());
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"lvl.mnd"});
    }
}

// Replacing one name of a file with two would split it from the other:
// such a file is written in place, and both names show the new level.
TEST_F(Replace, FileWithTwoNamesIsWrittenInPlace) {
    writeFile("lvl.mnd", OldLevel);
    fs::create_hard_link("lvl.mnd", "kopia.mnd");
    struct stat before{};
    ASSERT_EQ(::stat("lvl.mnd", &before), 0);
    runToTheEnd(EditAndSave);
    struct stat after{};
    ASSERT_EQ(::stat("lvl.mnd", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile("kopia.mnd"), savedLevel());
    EXPECT_EQ(readFile("lvl.mnd"), savedLevel());
}

// A picture exported to a link that points nowhere yet: the file appears
// where the link points, the link stays; and an existing picture is
// replaced whole.
TEST_F(Replace, ExportFollowsALinkAndReplacesAnOldPicture) {
    fs::copy_file(fs::path(PLANSZOWNIK_DATA) / "planszow.dat", "planszow.dat");
    writeFile("lvl.mnd", OldLevel);
    fs::create_directory("out");
    fs::create_symlink("out/real.bmp", "pic.bmp");
    writeFile("old.bmp", Bytes(5000, 0x55));
    Bytes expected = readFile("planszow.dat");
    Bytes rows = formats::encodePixelRows(filledGrid(formats::Wall));
    expected.insert(expected.end(), rows.begin(), rows.end());

    runToTheEnd(text(" 4lvl.mnd\rpic.bmp\r"));
    EXPECT_TRUE(fs::is_symlink("pic.bmp"));
    EXPECT_EQ(readFile("out/real.bmp"), expected);
    runToTheEnd(text(" 4lvl.mnd\rold.bmp\r"));
    EXPECT_EQ(readFile("old.bmp"), expected);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"lvl.mnd", "old.bmp", "out", "out/real.bmp", "pic.bmp", "planszow.dat"}));
}

// ---- without unnamed temporary files -------------------------------------------

// Run the program to its end on `keys` in a child process that has no
// unnamed temporary files: its exit code, or -1 when the filter could not
// be set.
int runWithoutUnnamedFiles(const Bytes& keys) {
    ProgramRun run;
    // The filter must be in force, or the run would take the unnamed path
    // again: a child in which it is not ends before the program runs.
    const InChild ran = runScriptInChild(run, keys, [] {
        if (!refuseUnnamedFiles()) return false;
        if (!unnamedFilesRefused()) ::_exit(1);
        return true;
    });
    if (ran == InChild::NotPrepared) return -1;
    EXPECT_EQ(ran, InChild::Ran) << "the child could not run the program";
    EXPECT_FALSE(run.exhausted) << "the program asked for more keys";
    return run.outcome.exitCode;
}

// The saves go through named temporary files instead: the old file stays
// whole until the new one is complete, and no temporary file stays behind,
// neither after a save nor after a failed one (nor for the rescue).
TEST_F(Replace, NamedTemporaryFilesWhereThereAreNoUnnamedOnes) {
    writeFile("lvl.mnd", OldLevel);
    int code = runWithoutUnnamedFiles(loadMaze("lvl") + text("2") + Bytes{Enter, Escape} + line("12abc"));
    if (code == -1) GTEST_SKIP() << "this kernel takes no seccomp filter";
    EXPECT_EQ(code, 106);
    EXPECT_EQ(readFile("lvl.mnd"), OldLevel);
    formats::Grid edited = filledGrid(formats::Wall);
    edited.at(2, 3) = formats::Empty;
    EXPECT_EQ(readFile("ratunek.mnd"), formats::encodeLevel(edited, 0));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"lvl.mnd", "ratunek.mnd"}));

    EXPECT_EQ(runWithoutUnnamedFiles(EditAndSave), 0);
    EXPECT_EQ(readFile("lvl.mnd"), savedLevel());
    EXPECT_EQ(runWithoutUnnamedFiles(newMaze() + Bytes{Escape} + line("nowy") + line("3")), 0);
    EXPECT_EQ(readFile("nowy.mnd"), formats::encodeLevel(filledGrid(formats::Empty), 3));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"lvl.mnd", "nowy.mnd", "ratunek.mnd"}));
}

}  // namespace
