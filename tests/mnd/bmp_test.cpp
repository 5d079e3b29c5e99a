// mnd to-bmp and mnd from-bmp against the editor itself: the same inputs
// through menu choice 4, and through choice 3 followed by an unchanged
// save, run in-process on a script of keys, must give the same bytes.
#include <gtest/gtest.h>

#include "mnd_fixtures.h"
#include "picture_writers.h"
#include "scratch_dir.h"
#include "support.h"

namespace {
using namespace mnd_test;
using testing_support::ProgramRun;
using testing_support::ScratchDir;
using namespace script;

Bytes keys(const std::string& s) { return text(s); }

// The editor's menu choice 4: level `level` to picture `picture`, with the
// template planszow.dat of the current folder.
Bytes editorExport(const std::string& level, const std::string& picture) {
    ProgramRun run;
    testing_support::runScript(run, keys(" 4" + level) + Bytes{Enter} + keys(picture) + Bytes{Enter});
    EXPECT_EQ(run.outcome.exitCode, 0) << run.outcome.report;
    return readFile(picture);
}

// The editor's menu choice 3 on `picture`, ESC at once in the editor, the
// level saved as `level` (without .mnd) with the count typed as `count`.
Bytes editorImportAndSave(const std::string& picture, const std::string& level, const std::string& count) {
    ProgramRun run;
    testing_support::runScript(run, keys(" 3 " + picture) + Bytes{Enter, Escape} + keys(level) + Bytes{Enter} +
                                        keys(count) + Bytes{Enter});
    EXPECT_EQ(run.outcome.exitCode, 0) << run.outcome.report;
    return readFile(level + ".mnd");
}

// Levels the export must read exactly as the editor reads them.
struct LevelCase {
    const char* name;
    Bytes level;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

const std::vector<LevelCase>& levelCases() {
    static const std::vector<LevelCase> all = [] {
        Bytes stray = levelOf(randomGrid(5), 9);
        for (std::size_t at : {8u, 9u, 300u, 301u, 1489u}) stray[at] = at % 2 ? 0x00 : 0x1A;  // carried kinds
        return std::vector<LevelCase>{
            {"Random", levelOf(randomGrid(4), 3)},
            {"StrayCellBytes", stray},
            {"CutShort", cut(levelOf(randomGrid(6)), 700)},
            {"Example", readFile(DataDir / "wzor2.mnd")},
        };
    }();
    return all;
}

class ToBmp : public testing::TestWithParam<LevelCase> {};

TEST_P(ToBmp, WritesWhatMenuChoice4Writes) {
    ScratchDir dir("mnd-bmp");
    writeFile("lvl.mnd", GetParam().level);
    writeFile("planszow.dat", formats::pictureTemplate());
    const Bytes fromEditor = editorExport("lvl.mnd", "editor.bmp");
    ASSERT_EQ(fromEditor.size(), formats::PictureSize);

    // The built-in template, and the shipped file given as --template.
    const ChildRun builtIn = runMnd({"to-bmp", "--output", "mnd.bmp", "lvl.mnd"});
    ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
    EXPECT_EQ(readFile("mnd.bmp"), fromEditor);
    const ChildRun shipped =
        runMnd({"to-bmp", "--template", (DataDir / "planszow.dat").string(), "--output", "t.bmp", "lvl.mnd"});
    ASSERT_EQ(shipped.exitCode, 0) << shipped.err;
    EXPECT_EQ(readFile("t.bmp"), fromEditor);
}

INSTANTIATE_TEST_SUITE_P(Levels, ToBmp, testing::ValuesIn(levelCases()),
                         [](const testing::TestParamInfo<LevelCase>& i) { return std::string(i.param.name); });

TEST(ToBmpTemplate, CopiedByTheEditorsRuleUpToItsFirst0x1A) {
    ScratchDir dir("mnd-bmp");
    writeFile("lvl.mnd", levelOf(randomGrid(8)));
    Bytes odd = formats::pictureTemplate();
    odd[500] = 0x1A;  // the copy ends before it
    const Bytes templates[] = {odd, {}, {0x1A, 'x', 0x1A}};
    for (const Bytes& t : templates) {
        writeFile("planszow.dat", t);
        const Bytes fromEditor = editorExport("lvl.mnd", "editor.bmp");
        const ChildRun run = runMnd({"to-bmp", "--template", "planszow.dat", "--output", "mnd.bmp", "lvl.mnd"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(readFile("mnd.bmp"), fromEditor) << "template of " << t.size() << " bytes";
    }
}

TEST(ToBmpNames, DefaultNameAndDir) {
    ScratchDir dir("mnd-bmp");
    fs::create_directories("levels");
    fs::create_directories("out");
    writeFile("levels/a.mnd", levelOf(randomGrid(1)));
    writeFile("levels/b", levelOf(randomGrid(2)));
    ASSERT_EQ(runMnd({"to-bmp", "levels/a.mnd", "levels/b"}).exitCode, 0);
    EXPECT_EQ(readFile("levels/a.bmp"), pictureOf(randomGrid(1)));
    EXPECT_EQ(readFile("levels/b.bmp"), pictureOf(randomGrid(2)));
    ASSERT_EQ(runMnd({"to-bmp", "--dir", "out", "levels/a.mnd", "levels/b"}).exitCode, 0);
    EXPECT_EQ(namesIn("out"), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_EQ(readFile("out/b.bmp"), pictureOf(randomGrid(2)));
}

TEST(ToBmpTemplate, MissingTemplateWritesNothing) {
    ScratchDir dir("mnd-bmp");
    writeFile("a.mnd", levelOf(randomGrid(1)));
    const ChildRun run = runMnd({"to-bmp", "--template", "gone.dat", "a.mnd"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "mnd: gone.dat: No such file or directory\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.mnd"});
}

// Pictures the import must read exactly as the editor reads them.
struct PictureCase {
    const char* name;
    Bytes picture;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PictureCase>& pictureCases() {
    static const std::vector<PictureCase> all = [] {
        Bytes stray = pictureOf(randomGrid(11));
        for (std::size_t at : {1078u, 1079u, 1500u, 2597u}) stray[at] = 0x01;  // carried kinds
        Bytes longer = pictureOf(randomGrid(12));
        longer.resize(4000, 0x03);  // bytes after 2597 are never read
        return std::vector<PictureCase>{
            {"Random", pictureOf(randomGrid(10))},
            {"StrayIndexes", stray},
            {"CutShort", cut(pictureOf(randomGrid(13)), 1700)},
            {"Longer", longer},
            {"Example", readFile(DataDir / "PROBKI" / "wzor2.bmp")},
            // Pictures the decoder reads by colour.
            {"Png", picture_writers::pngOf(randomGrid(14), {"", PNG_COLOR_TYPE_PALETTE, 4, true})},
            {"Rle8", picture_writers::bmpOf(randomGrid(15), {"", 124, 8, 1})},
            {"TopDown24", picture_writers::bmpOf(randomGrid(16), {"", 40, 24, 0, true})},
        };
    }();
    return all;
}

class FromBmp : public testing::TestWithParam<PictureCase> {};

TEST_P(FromBmp, WritesWhatChoice3AndAnUnchangedSaveWrite) {
    ScratchDir dir("mnd-bmp");
    writeFile("pic.bmp", GetParam().picture);
    // Counts by the save dialogue's rules: sign, hexadecimal, capped at 255,
    // the first word of the line.
    const char* counts[] = {"0", "7", "-7", "300", "$1F", "  12 apples"};
    for (const char* count : counts) {
        const Bytes fromEditor = editorImportAndSave("pic.bmp", "editor", count);
        ASSERT_EQ(fromEditor.size(), formats::LevelFileSize);
        const ChildRun run = runMnd({"from-bmp", std::string("--count=") + count, "--output", "mnd.mnd", "pic.bmp"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(readFile("mnd.mnd"), fromEditor) << "count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FromBmp, testing::ValuesIn(pictureCases()),
                         [](const testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

TEST(FromBmpCount, DefaultIsZeroAndABadNumberIsAUsageError) {
    ScratchDir dir("mnd-bmp");
    writeFile("pic.bmp", pictureOf(randomGrid(3)));
    ASSERT_EQ(runMnd({"from-bmp", "pic.bmp"}).exitCode, 0);
    EXPECT_EQ(readFile("pic.mnd"), levelOf(randomGrid(3), 0));
    for (const char* bad : {"x", "2147483648", "", "1.5"}) {
        const ChildRun run = runMnd({"from-bmp", std::string("--count=") + bad, "--output", "bad.mnd", "pic.bmp"});
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find("is not a whole number"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists("bad.mnd"));
}

}  // namespace
