// Every run-time error of the built program, in a real pseudo-terminal: the
// exit code, the report on standard output in its exact form, one line on
// standard error that names what failed and why, and no file in the folder
// written or changed but the rescue of a maze being edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "picture_writers.h"
#include "pty_steps.h"

using namespace testing_support;

namespace {

const fs::path Data = DataDir;

// One row of the table: setUp prepares the folder, menuKey and steps drive the program into the
// failure, and the remaining members are what the test compares afterwards. A row that stops after
// lines gets the terminal as standard input and expects no added files.
struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // A plain function pointer, so a lambda given here cannot capture anything.
    void (*setUp)(const fs::path& dir);  // the folder the program runs in
    std::string menuKey;
    std::vector<Step> steps;
    // Expected both as the exit code and in the report on standard output.
    int number;
    // Compared as a whole, line ends included, so an extra or missing line fails the case.
    std::string lines;  // what standard error holds at the end
    StreamTo in = StreamTo::Terminal;
    std::vector<std::string> added = {};  // the files the run adds to the folder (besides stdout.txt, stderr.txt)
};

void levelAndTemplate(const fs::path& dir) {
    writeFile(dir / "lvl.mnd", formats::encodeLevel(filledGrid(formats::Empty), 0));
    fs::copy_file(Data / "planszow.dat", dir / "planszow.dat");
}
// Leaves planszow.dat out, so an export finds its level but not its template.
void levelOnly(const fs::path& dir) { writeFile(dir / "lvl.mnd", formats::encodeLevel(filledGrid(formats::Empty), 0)); }
void nothing(const fs::path&) {}

const std::vector<Step> ExportLvl = {{ExportLevel, "lvl.mnd\r"}, {ExportPicture, "nowy.bmp\r"}};

std::vector<ErrorCase> errorCases() {
    return {
        {"TemplateMissing", levelOnly, "4", ExportLvl, 2,
         "planszownik: planszow.dat: No such file or directory (run-time error 2)\n"},
        {"LevelMissing", nothing, "2", {{"Podaj nazwe", "brak\r"}}, 2,
         "planszownik: brak.mnd: No such file or directory (run-time error 2)\n"},
        {"FolderMissing", nothing, "2", {{"Podaj nazwe", "nie/ma\r"}}, 3,
         "planszownik: nie/ma.mnd: No such file or directory (run-time error 3)\n"},
        {"LevelIsAFolder", [](const fs::path& d) { fs::create_directory(d / "kat.mnd"); }, "2",
         {{"Podaj nazwe", "kat\r"}}, 5, "planszownik: kat.mnd: Is a directory (run-time error 5)\n"},
        {"PictureOverItsLevel", levelAndTemplate, "4", {{ExportLevel, "lvl.mnd\r"}, {ExportPicture, "lvl.mnd\r"}}, 5,
         "planszownik: lvl.mnd: the picture would be written over the level or the template it is made from "
         "(run-time error 5)\n"},
        {"PictureOfAnotherSize",
         [](const fs::path& d) {
             // The picture is well formed and only its size is wrong: bmpOf repeats the maze past
             // its edges, and 20 rows of 80 x 3 bytes need no padding, which gives 54 + 4800 =
             // 4854 bytes.
             writeFile(d / "big.bmp", picture_writers::bmpOf(filledGrid(formats::Empty), {"", 40, 24, 0}, 80, 20));
         },
         "3", {{ImportName, "big.bmp\r"}}, 22,
         "planszownik: big.bmp: picture is 80 x 20 pixels, a maze is 78 x 19 (run-time error 22)\n"},
        {"StandardInputIsTheTerminal", nothing, "3", {{ImportName, "\r"}}, 5,
         "planszownik: standard input: the terminal is no file to read (run-time error 5)\n"},
        {"StandardInputClosed", nothing, "3", {{ImportName, "\r"}}, 9,
         "planszownik: standard input: Bad file descriptor (run-time error 9)\n", StreamTo::Closed},
        {"TemplateTooLarge", [](const fs::path& d) {
             // With the level in place, the template is the only input that can fail.
             levelOnly(d);
             // 16 << 20 is 16777216 bytes, exactly 16 MiB; the one byte more makes this the
             // smallest file over the limit.
             writeFile(d / "planszow.dat", Bytes((16u << 20) + 1, 'A'));
         },
         "4", ExportLvl, 12,
         "planszownik: planszow.dat: too large for a picture template, over 16 MiB (run-time error 12)\n"},
        {"DiskFull", levelAndTemplate, "4", {{ExportLevel, "lvl.mnd\r"}, {ExportPicture, "/dev/full\r"}}, 101,
         "planszownik: /dev/full: No space left on device (run-time error 101)\n"},
        {"CountNotANumber", nothing, "1",
         {{Legend, "\x1b"}, {"Pod jaka nazwa", "nowy\r"}, {"Ile przeszkod", "12abc\r"}}, 106,
         "planszownik: labirynt zachowany w pliku ratunek.mnd\n"
         "planszownik: \"12abc\" is not a whole number in the signed 32-bit range (run-time error 106)\n",
         StreamTo::Terminal, {"ratunek.mnd"}},
        // Any other failure: the platform's number and its words.
        {"LinkLoop", [](const fs::path& d) { fs::create_symlink("petla.mnd", d / "petla.mnd"); }, "2",
         {{"Podaj nazwe", "petla\r"}}, ELOOP,
         "planszownik: petla.mnd: Too many levels of symbolic links (run-time error 40)\n"},
    };
}

// The names whose entries differ between two snapshots of a folder (added,
// removed or changed), sorted.
std::vector<std::string> differing(const std::map<std::string, Bytes>& before,
                                   const std::map<std::string, Bytes>& after) {
    std::vector<std::string> names;
    // Finds the added and the changed names; content is compared byte for byte, so a file
    // rewritten with the same bytes does not count.
    for (const auto& [name, bytes] : after)
        if (auto b = before.find(name); b == before.end() || b->second != bytes) names.push_back(name);
    // Finds the removed names. These are absent from `after`, so no name can be listed by both
    // loops.
    for (const auto& [name, bytes] : before)
        if (!after.contains(name)) names.push_back(name);
    // Removed names were appended behind the others, so the list as a whole is not yet in order.
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture for each case, so no case sees files left in another's folder.
class ErrorLine : public ::testing::TestWithParam<ErrorCase> {
protected:
    ScratchDir dir;
};

TEST_P(ErrorLine, NamesWhatFailedBesideTheReport) {
    const ErrorCase& c = GetParam();
    c.setUp(dir.path());
    // Taken after setUp, so the prepared files count only if the run alters them, and before the
    // session starts, so its stdout.txt and stderr.txt show up as added.
    const auto before = folderSnapshot(dir.path());
    PtyOptions options;
    options.in = c.in;
    PtySession s(dir.path(), ProgramPath, options);
    // An assertion, since the checks below mean nothing if the program never got through the
    // steps.
    ASSERT_TRUE(runJob(s, c.menuKey, c.steps));
    ChildEnd end = s.waitEnd(5000);
    EXPECT_TRUE(end.exited(c.number)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), c.number));
    EXPECT_EQ(readText(dir.path() / "stderr.txt"), c.lines);
    std::vector<std::string> expected = c.added;
    expected.insert(expected.end(), {"stderr.txt", "stdout.txt"});
    // differing() returns sorted names, and the vectors are compared element by element; sorting
    // here lets a row list its added files in any order.
    std::sort(expected.begin(), expected.end());
    // For CountNotANumber this expects ratunek.mnd, stderr.txt and stdout.txt. In
    // PictureOverItsLevel a damaged lvl.mnd would appear as an extra name and fail the case.
    EXPECT_EQ(differing(before, folderSnapshot(dir.path())), expected) << "files written or changed";
}

INSTANTIATE_TEST_SUITE_P(EveryNumber, ErrorLine, ::testing::ValuesIn(errorCases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

}  // namespace
