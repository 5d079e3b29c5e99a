// File faults met by whole program runs on the real file system: missing
// files and directories, files and directories the user may not write,
// directories typed as file names, a full device, a read that fails, and a
// short file that is no failure.  Each run checks the report, the exit code
// and the files left behind, byte for byte.
//
// The tests run as root here, where permission bits stop no write.  Those
// rows run the program in a forked child that has dropped to the user
// nobody (65534) over a scratch folder it owns; as another user they run
// directly.  One more row makes a file immutable (FS_IOC_SETFLAGS, what
// chattr +i does), which stops root too.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "job_helpers.h"
#include "maze/grid.h"
#include "formats/level_format.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

// Run the program on `keys` in a forked child (in the current folder), as
// the user nobody when `asNobody` and we are root.  The rescue's fallback
// folders are `home` and `temp` when given.
ProgramRun runInChild(const Bytes& keys, bool asNobody, const fs::path& home = {}, const fs::path& temp = {}) {
    ProgramRun run;
    const InChild ran = runScriptInChild(run, keys, [&] {
        if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
        if (!temp.empty()) ::setenv("TMPDIR", temp.c_str(), 1);
        if (!asNobody || ::geteuid() != 0) return true;
        return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
    });
    EXPECT_EQ(ran, InChild::Ran) << "the child could not run the program";
    return run;
}

Bytes levelOf(std::uint8_t kind, std::uint8_t count) { return formats::encodeLevel(filledGrid(kind), count); }

// Make `file` immutable (or not again); false where the file system or our
// rights do not allow it.
bool setImmutable(const fs::path& file, bool on) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

using namespace script;

struct FaultCase {
    const char* name;
    std::function<bool(const fs::path&)> setup;   // false: the row cannot run here
    Bytes keys;
    bool asNobody;
    int code;                            // exit code and error number
    std::map<std::string, std::size_t> created;   // files the run may leave, with their sizes
    std::function<void(const fs::path&)> cleanup = nullptr;
    bool loadsLevel = false;   // lvl.mnd (all walls) was loaded and (2,3) emptied before the fault
    bool savesLevelBack = false;   // and saved back (count 7): no fault at all
    const char* needsRoot = nullptr;   // what the setup needs root for, where it does
};

// Failure messages name the row, not its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// lvl.mnd as the rows that load it leave the maze: all walls, (2,3) empty.
Bytes editedLevel(std::uint8_t count) {
    formats::Grid g{};
    g.cells.fill(formats::Wall);
    g.cells[0] = formats::Empty;
    return formats::encodeLevel(g, count);
}

bool nothing(const fs::path&) { return true; }
bool existingLevel(const fs::path& d) {
    writeFile(d / "lvl.mnd", levelOf(formats::Wall, 4));
    return true;
}
// A level the user may read but not write, in a folder the user owns.
bool readOnlyLevel(const fs::path& d) {
    existingLevel(d);
    fs::permissions(d / "lvl.mnd", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return ::geteuid() != 0 || ::chown(d.c_str(), Nobody, Nobody) == 0;
}
// A folder the user owns but may not write.
bool readOnlyFolder(const fs::path& d) {
    if (::geteuid() == 0 && ::chown(d.c_str(), Nobody, Nobody) != 0) return false;
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    return true;
}
// A folder the user owns and may write in and search, but not read.
bool writeOnlyFolder(const fs::path& d) {
    if (::geteuid() == 0 && ::chown(d.c_str(), Nobody, Nobody) != 0) return false;
    fs::permissions(d, fs::perms::owner_write | fs::perms::owner_exec);
    return true;
}
// The same for the home folder as well: a rescue must go to the temporary one.
bool readOnlyFolderAndHome(const fs::path& d) { return readOnlyFolder(d / "home") && readOnlyFolder(d); }
bool folderNamed(const fs::path& d, const char* name) {
    fs::create_directory(d / name);
    existingLevel(d);
    copyDataFile(d, "planszow.dat");
    return true;
}

const Bytes Esc{Escape};
// A run that ends with the maze kept in the current folder.
const std::map<std::string, std::size_t> Rescued{{"ratunek.mnd", formats::LevelFileSize}};

std::vector<FaultCase> faultCases() {
    return {
        {"MissingLevel", nothing, text(" 2brak\r"), false, 2, {}},
        {"MissingDirectoryInLevelPath", nothing, text(" 2nie/ma\r"), false, 3, {}},
        {"MissingDirectoryInSaveName", nothing, text(" 1\r") + Esc + text("nie/ma\r"), false, 3, Rescued},
        {"ReadOnlyLevelSavedBack", readOnlyLevel, text(" 2lvl\r2\r") + Esc, true, 5, Rescued, nullptr, true},
        {"ImmutableLevelSavedBack",
         [](const fs::path& d) { return existingLevel(d) && setImmutable(d / "lvl.mnd", true); },
         text(" 2lvl\r2\r") + Esc, false, 5, Rescued,
         [](const fs::path& d) { setImmutable(d / "lvl.mnd", false); }, true, false, "make a file immutable"},
        {"LevelNameIsADirectory", [](const fs::path& d) { return folderNamed(d, "kat.mnd"); }, text(" 2kat\r"), false,
         5, {}},
        {"SaveNameIsADirectory", [](const fs::path& d) { return folderNamed(d, "kat.mnd"); },
         text(" 1\r") + Esc + text("kat\r"), false, 5, Rescued},
        {"ImportPictureIsADirectory", [](const fs::path& d) { return folderNamed(d, "obrazy"); },
         text(" 3x") + text("obrazy\r"), false, 5, {}},
        {"ExportPictureIsADirectory", [](const fs::path& d) { return folderNamed(d, "obrazy"); },
         text(" 4lvl.mnd\robrazy\r"), false, 5, {}},
        // The rescue cannot go to the current folder: the home folder takes
        // it, or, when that refuses it too, the temporary folder.
        {"SaveIntoReadOnlyDirectory", readOnlyFolder, text(" 1\r") + Esc + text("nowy\r"), true, 5,
         {{"home/ratunek.mnd", formats::LevelFileSize}}},
        {"SaveIntoReadOnlyDirectoryAndHome", readOnlyFolderAndHome, text(" 1\r") + Esc + text("nowy\r"), true, 5,
         {{"tmp/ratunek.mnd", formats::LevelFileSize}}},
        // A folder that takes the new file but cannot be read, so not
        // flushed either: the save has worked all the same.
        {"SaveIntoFolderThatCannotBeRead", writeOnlyFolder, text(" 1\r") + Esc + text("nowy\r0\r"), true, 0,
         {{"nowy.mnd", formats::LevelFileSize}}},
        // A writable level in a folder that takes no new file is written in
        // place, as the only way to save it there.
        {"LevelInReadOnlyDirectorySavedBackInPlace",
         [](const fs::path& d) {
             existingLevel(d);
             if (::geteuid() == 0 && ::chown((d / "lvl.mnd").c_str(), Nobody, Nobody) != 0) return false;
             return readOnlyFolder(d);
         },
         text(" 2lvl\r2\r") + Esc + text("7\r"), true, 0, {}, nullptr, true, true},
        {"ExportIntoReadOnlyDirectory",
         [](const fs::path& d) { return existingLevel(d) && (copyDataFile(d, "planszow.dat"), readOnlyFolder(d)); },
         text(" 4lvl.mnd\rnowy.bmp\r"), true, 5, {}},
        {"PictureToFullDevice",
         [](const fs::path& d) {
             existingLevel(d);
             copyDataFile(d, "planszow.dat");
             return fs::exists("/dev/full");
         },
         text(" 4lvl.mnd\r/dev/full\r"), false, 101, {}},
        // A template that never ends (a link to /dev/zero) is not read into
        // memory without bound: past 16 MiB it is out of memory (ENOMEM).
        {"TemplateThatNeverEnds",
         [](const fs::path& d) {
             existingLevel(d);
             fs::create_symlink("/dev/zero", d / "planszow.dat");
             return true;
         },
         text(" 4lvl.mnd\rnowy.bmp\r"), false, ENOMEM, {}},
        // /proc/self/mem opens, but its first byte (address 0, never mapped)
        // cannot be read: EIO, whose number is 5 on this platform.
        {"LevelReadFails",
         [](const fs::path& d) {
             fs::create_symlink("/proc/self/mem", d / "pam.mnd");
             return true;
         },
         text(" 2pam\r"), false, 5, {}},
        // A count that is no number ends the save before the level file
        // is replaced: no half file, the old one whole, the maze rescued.
        {"SaveWithBadCountLeavesNoHalfFile", nothing, text(" 1\r") + Esc + text("plan\rdwa\r"), false, 106,
         Rescued},
        {"LoadedLevelWithBadCountStaysWhole", existingLevel, text(" 2lvl\r2\r") + Esc + text("12abc\r"), false, 106,
         Rescued, nullptr, true},
    };
}

class FileFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FileFaults, ReportExitCodeAndFilesLeft) {
    const FaultCase& c = GetParam();
    ScratchDir dir;
    // The rescue's fallback folders, for the user the program runs as.
    for (const char* folder : {"home", "tmp"}) {
        fs::create_directory(dir.path() / folder);
        if (c.asNobody && ::geteuid() == 0) {
            ASSERT_EQ(::chown((dir.path() / folder).c_str(), Nobody, Nobody), 0);
        }
    }
    if (c.needsRoot) REQUIRE_ROOT(c.needsRoot);
    if (!c.setup(dir.path())) GTEST_SKIP() << "this file system or user cannot set up " << c.name;
    const auto before = folderSnapshot(dir.path());
    ProgramRun run = runInChild(c.keys, c.asNobody, dir.path() / "home", dir.path() / "tmp");
    if (c.cleanup) c.cleanup(dir.path());
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(dir.path() / "home", fs::perms::owner_all);

    EXPECT_FALSE(run.exhausted) << "the program asked for more keys";
    EXPECT_EQ(run.outcome.exitCode, c.code);
    if (c.code != 0) {
        EXPECT_TRUE(job_helpers::isReport(run.outcome.report, c.code));
    } else {
        EXPECT_EQ(run.outcome.report, "");
    }
    const Bytes cells(run.grid.cells.begin(), run.grid.cells.end());

    if (c.loadsLevel) {
        Bytes expected(formats::CellCount, formats::Wall);
        expected[0] = formats::Empty;
        EXPECT_EQ(cells, expected) << "the level was not loaded before the save";
    }

    // Files: those from before, unchanged, and only the expected new ones.
    auto after = folderSnapshot(dir.path());
    auto expectedBefore = before;
    if (c.savesLevelBack) expectedBefore["lvl.mnd"] = editedLevel(7);
    for (const auto& [name, size] : c.created) {
        ASSERT_TRUE(after.count(name)) << name << " was not left";
        EXPECT_EQ(after[name].size(), size) << name;
        // A rescue holds the maze as it was when the run ended.
        if (name.find("ratunek") != std::string::npos) {
            const Bytes rescued(after[name].begin() + 8, after[name].end() - 1);
            EXPECT_EQ(rescued, cells) << name << " does not hold the maze";
            EXPECT_EQ(after[name].back(), 0) << name << ": count";
        }
        after.erase(name);
    }
    EXPECT_EQ(after.size(), before.size()) << "files were added or removed";
    for (const auto& [name, bytes] : expectedBefore) {
        ASSERT_TRUE(after.count(name)) << name << " is gone";
        EXPECT_EQ(after[name], bytes) << name << " was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(FileFaultsTable, FileFaults, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A level read through a named pipe whose writer gives 100 bytes and then
// closes: a short file, no failure.  The maze has the cells those bytes
// give, the rest carried on.
TEST(FileFaultsShortRead, LevelFromAPipeThatEndsEarly) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo("rura.mnd", 0600), 0);
    Bytes level = levelOf(formats::Empty, 0);
    for (std::size_t i = 8; i < 100; i += 3) level[i] = static_cast<std::uint8_t>(formats::Wall + i % 5);
    level.resize(100);
    // The bytes wait in the pipe before the program opens it, and its writer
    // is gone: the program reads them, then the end.  The test holds a reader
    // open meanwhile, so the writer never waits for one (and the bytes stay).
    const int reader = ::open("rura.mnd", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        const int writer = ::open("rura.mnd", O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        // One write: a pipe takes up to 4096 bytes whole.
        ASSERT_EQ(::write(writer, level.data(), level.size()), static_cast<ssize_t>(level.size()));
        ::close(writer);
    }
    ProgramRun run = runInChild(text(" 2rura\r"), false);
    ::close(reader);
    EXPECT_TRUE(run.exhausted) << "the program did not reach the editor";
    EXPECT_TRUE(run.outcome.report.empty()) << run.outcome.report;
    const formats::Grid expected = formats::decodeLevel(level);
    for (std::size_t i = 0; i < expected.cells.size(); ++i)
        ASSERT_EQ(int(run.grid.cells[i]), int(expected.cells[i])) << "cell " << i << " of the grid";
    EXPECT_NE(run.grid.cells, filledGrid(formats::Empty).cells);
}

}  // namespace
