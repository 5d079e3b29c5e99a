// mnd and pictures in any layout: every command that reads one goes through
// the editor's decoder; files that are not what a command reads, and
// pictures that give no maze, are refused with exit code 2 and nothing
// written; normalize writes the editor's own layout of what a picture shows;
// palette writes the five colours for a paint program; png --scale 1 is the
// canvas a new level is painted on.
#include <gtest/gtest.h>

#include "formats/kind_look.h"
#include "formats/picture_read.h"
#include "mnd_fixtures.h"
#include "picture_writers.h"
#include "scratch_dir.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;
using picture_writers::bmpOf;
using picture_writers::pngOf;

// ---- files a command does not read -------------------------------------------

struct Refusal {
    const char* name;
    std::vector<std::string> args;  // "IN" stands for the input
    const char* input;              // "level", "text", "null" or "picture"
    std::string reason;             // after "mnd: IN: "
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

const Refusal Refusals[] = {
    {"FromBmpOfALevel", {"from-bmp", "IN"}, "level", "is a level, not a picture"},
    {"FromBmpOfText", {"from-bmp", "IN"}, "text", "is not a picture (BMP or PNG)"},
    {"FromBmpOfNothing", {"from-bmp", "--output", "out", "IN"}, "null", "is empty, not a picture (BMP or PNG)"},
    {"NormalizeOfALevel", {"normalize", "--output", "out", "IN"}, "level", "is a level, not a picture"},
    {"NormalizeOfText", {"normalize", "IN"}, "text", "is not a picture (BMP or PNG)"},
    {"NormalizeOfNothing", {"normalize", "--output", "out", "IN"}, "null", "is empty, not a picture (BMP or PNG)"},
    {"ToBmpOfAPicture", {"to-bmp", "IN"}, "picture", "is a PNG picture, not a level"},
    {"ToBmpOfText", {"to-bmp", "IN"}, "text", "is not a level"},
    {"ToBmpOfNothing", {"to-bmp", "--output", "out", "IN"}, "null", "is empty, not a level"},
    {"TextOfText", {"text", "IN"}, "text", "is not a level or a picture"},
    {"TextOfNothing", {"text", "IN"}, "null", "is empty, not a level or a picture"},
    {"PngOfText", {"png", "IN"}, "text", "is not a level or a picture"},
    {"PngOfNothing", {"png", "--output", "out", "IN"}, "null", "is empty, not a level or a picture"},
    {"ShowOfText", {"show", "IN"}, "text", "is not a level or a picture"},
    {"ShowOfNothing", {"show", "IN"}, "null", "is empty, not a level or a picture"},
};

class NotWhatTheCommandReads : public testing::TestWithParam<Refusal> {};

TEST_P(NotWhatTheCommandReads, SaysWhatTheFileIsAndWritesNothing) {
    ScratchDir dir("mnd-pictures");
    const Refusal& r = GetParam();
    const std::string input = r.input;
    std::string name = "in";
    if (input == "level") writeFile(name, levelOf(openMaze()));
    if (input == "text") writeText(name, "Meandrion levels, a list:\nlevel1.mnd\n");
    if (input == "picture") writeFile(name, pngOf(openMaze(), {"", PNG_COLOR_TYPE_RGB, 8}));
    if (input == "null") name = "/dev/null";
    const auto before = namesIn(dir.path());
    std::vector<std::string> args;
    for (const std::string& a : r.args) args.push_back(a == "IN" ? name : a);
    const ChildRun run = runMnd(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "mnd: " + name + ": " + r.reason + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(namesIn(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, NotWhatTheCommandReads, testing::ValuesIn(Refusals),
                         [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// ---- pictures that give no maze ----------------------------------------------------

// The same three pictures the editor ends with run-time error 22 on: every
// command that reads a picture says why, exits 2 and writes nothing.
TEST(PictureThatGivesNoMaze, EveryCommandSaysWhyAndWritesNothing) {
    ScratchDir dir("mnd-pictures");
    const formats::Grid g = randomGrid(3);
    Bytes pastTheEnd = bmpOf(g, {"", 40, 8, 0});
    picture_writers::set32(pastTheEnd, 10, 9000);
    Bytes broken = pngOf(g, {"", PNG_COLOR_TYPE_RGB, 8});
    broken.resize(broken.size() - 40);
    writeFile("big.bmp", bmpOf(g, {"", 40, 24, 0}, 80, 20));
    writeFile("broken.png", broken);
    writeFile("offset.bmp", pastTheEnd);
    const std::pair<const char*, std::string> files[] = {
        {"big.bmp", "picture is 80 x 20 pixels, a maze is 78 x 19"},
        {"broken.png", "the PNG data does not decode: the file ends inside the picture data"},
        {"offset.bmp", "the pixel data starts at offset 9000, past the end of the file (" +
                           std::to_string(pastTheEnd.size()) + " bytes)"},
    };
    const auto before = namesIn(dir.path());
    const std::vector<std::vector<std::string>> commands = {
        {"from-bmp"}, {"normalize", "--dir", "."}, {"text"}, {"png"}, {"show"}, {"check"}, {"check", "--json"}};
    for (const auto& [file, reason] : files)
        for (std::vector<std::string> args : commands) {
            args.push_back(file);
            const ChildRun run = runMnd(args);
            EXPECT_EQ(run.exitCode, 2) << args[0] << " " << file;
            EXPECT_EQ(run.err, "mnd: " + std::string(file) + ": " + reason + "\n") << args[0];
            EXPECT_EQ(namesIn(dir.path()), before) << args[0] << " " << file;
        }
}

// ---- normalize -----------------------------------------------------------------------

TEST(Normalize, WritesTheEditorsOwnLayoutOfWhatThePictureShows) {
    ScratchDir dir("mnd-pictures");
    const formats::Grid g = randomGrid(4);
    // A canonical picture whose colour table shows index 0x03 white and
    // 0xFF blue: the editor reads it by index, normalize by colour.
    const formats::Grid shown = picture_writers::swappedPlayersAndEmpty(g);
    writeFile("reordered.bmp", picture_writers::pictureShowingPlayersAsEmpty(g));
    writeFile("drawn.png", pngOf(g, {"", PNG_COLOR_TYPE_RGB_ALPHA, 8, true}));
    writeFile("rle.bmp", bmpOf(g, {"", 124, 8, 1}));
    writeFile("own.bmp", pictureOf(g));
    const std::pair<std::string, formats::Grid> cases[] = {
        {"reordered.bmp", shown}, {"drawn.png", g}, {"rle.bmp", g}, {"own.bmp", g}};
    fs::create_directories("out");
    for (const auto& [name, maze] : cases) {
        const ChildRun run = runMnd({"normalize", "--dir", "out", name});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        const fs::path written = fs::path("out") / fs::path(name).replace_extension(".bmp");
        EXPECT_EQ(readFile(written), pictureOf(maze)) << name;
        // What normalize wrote imports as the maze the picture shows.
        const ChildRun back = runMnd({"from-bmp", "--output", "-", written.string()});
        EXPECT_EQ(back.out, std::string(reinterpret_cast<const char*>(levelOf(maze).data()), formats::LevelFileSize));
    }
    // The default name is the picture's with .bmp; a .bmp picture would be
    // written over itself, which is refused.
    ASSERT_EQ(runMnd({"normalize", "drawn.png"}).exitCode, 0);
    EXPECT_EQ(readFile("drawn.bmp"), pictureOf(g));
    const ChildRun self = runMnd({"normalize", "rle.bmp"});
    EXPECT_EQ(self.exitCode, 2);
    EXPECT_EQ(self.err, "mnd: rle.bmp: is an input file; not written over\n");
    EXPECT_EQ(readFile("rle.bmp"), bmpOf(g, {"", 124, 8, 1}));
}

// ---- palette -------------------------------------------------------------------------

TEST(Palette, TheFiveColoursInKindOrderInEachFormat) {
    ScratchDir dir("mnd-pictures");
    const std::string gpl =
        "GIMP Palette\nName: Meandrion maze\nColumns: 5\n#\n"
        "  0   0   0\tWall\n255 255 255\tEmpty\n  0   0 255\tPlayer\n255 255   0\tObstacle\n255   0   0\tGoal\n";
    const std::string pal = "JASC-PAL\r\n0100\r\n5\r\n0 0 0\r\n255 255 255\r\n0 0 255\r\n255 255 0\r\n255 0 0\r\n";
    Bytes act(768, 0);
    const Bytes colours = {0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 0, 255, 0, 0};
    std::copy(colours.begin(), colours.end(), act.begin());
    act.insert(act.end(), {0, 5, 0xFF, 0xFF});

    const ChildRun byDefault = runMnd({"palette"});
    EXPECT_EQ(byDefault.exitCode, 0);
    EXPECT_EQ(byDefault.out, gpl);
    EXPECT_EQ(runMnd({"palette", "--format", "pal"}).out, pal);
    ASSERT_EQ(runMnd({"palette", "-f", "act", "-o", "maze.act"}).exitCode, 0);
    EXPECT_EQ(readFile("maze.act"), act);
    ASSERT_EQ(runMnd({"palette", "--format=gpl", "--output", "maze.gpl"}).exitCode, 0);
    EXPECT_EQ(readText("maze.gpl"), gpl);
    // Each colour is its kind's picture colour, the one the decoder reads.
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) {
        const formats::Rgb c = formats::pictureColour(kind);
        const std::size_t at = 3 * static_cast<std::size_t>(kind - 1);
        EXPECT_EQ((formats::Rgb{act[at], act[at + 1], act[at + 2]}), c);
        EXPECT_EQ(formats::nearestKind(c.r, c.g, c.b), kind);
    }

    const ChildRun bad = runMnd({"palette", "--format", "aco"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(lines(bad.err).at(0), "mnd: option '--format' takes gpl, act or pal, not 'aco'");
    // The colour table is binary: not onto a terminal.
    const ChildRun terminal = runMndOnTerminal({"palette", "--format", "act"});
    EXPECT_EQ(terminal.exitCode, 2);
    EXPECT_EQ(terminal.out, "mnd: -: will not write binary data to a terminal\r\n");
}

// ---- the canvas ------------------------------------------------------------------------

// png --scale 1 of a level: 78 x 19 pixels, indexed, in the five colours
// exactly, and it imports as the level's maze.
TEST(Canvas, PngAtScaleOneIsAnIndexedPictureThatImports) {
    REQUIRE_IMAGE_TOOL();
    ScratchDir dir("mnd-pictures");
    const formats::Grid g = randomGrid(5);
    writeFile("lvl.mnd", levelOf(g));
    ASSERT_EQ(runMnd({"png", "--scale", "1", "lvl.mnd"}).exitCode, 0);
    EXPECT_EQ(runShell("identify -format '%w %h %r' lvl.png").out, "78 19 PseudoClass sRGB ");
    const std::string colours = runShell("convert lvl.png -format '%c' histogram:info:- | sed 's/.*#/#/' | sort").out;
    EXPECT_EQ(colours, "#000000 black\n#0000FF blue\n#FF0000 red\n#FFFF00 yellow\n#FFFFFF white\n");
    EXPECT_EQ(formats::pictureTypeOf(readFile("lvl.png")).format, formats::PictureFormat::Png);
    ASSERT_EQ(runMnd({"from-bmp", "--output", "back.mnd", "lvl.png"}).exitCode, 0);
    EXPECT_EQ(formats::decodeLevel(readFile("back.mnd")).cells, g.cells);
}

}  // namespace
