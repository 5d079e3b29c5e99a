// Pictures as today's tools save them: the shipped example picture with six
// pixels painted in the five colours by ImageMagick, GraphicsMagick, netpbm
// and Python Pillow, saved in each tool's default BMP, its palette BMPs
// (4-bit, 8-bit), RLE8, 24- and 32-bit BMP and PNG, and the same picture as
// GIMP saves it (kept in tests/pictures/gimp/, made by the script beside
// them).  Each file through the editor's import and mnd from-bmp must give
// the maze painted, and mnd normalize the editor's own picture of it; a file
// in the editor's own layout whose colour table the tool reordered gives, as
// it always did, the maze of its indexes in the editor and from-bmp, and
// mnd check warns about it, while normalize mends it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../tools/example_maze.h"
#include "formats/level_format.h"
#include "formats/kind_look.h"
#include "formats/picture_read.h"
#include "mnd_fixtures.h"
#include "scratch_dir.h"
#include "support.h"

namespace {
using namespace mnd_test;
using testing_support::ProgramRun;
using testing_support::ScratchDir;
using namespace script;

const fs::path GimpPictures = fs::path(PLANSZOWNIK_SOURCE) / "tests" / "pictures" / "gimp";

constexpr const char* Python = "/usr/bin/python3";  // the system's, with its packages

// The six pixels (x, y from the top left of the picture) and their kinds.
struct Painted {
    int x, y;
    std::uint8_t kind;
};
constexpr Painted Paint[] = {
    {5, 0, formats::Empty},  {3, 1, formats::Wall},      {40, 9, formats::Player},
    {60, 12, formats::Obstacle}, {70, 17, formats::Goal}, {0, 18, formats::Obstacle},
};

formats::Grid paintedMaze() {
    formats::Grid g = example::exampleMaze();
    for (const Painted& p : Paint) g.at(formats::FirstColumn + p.x, formats::FirstRow + p.y) = p.kind;
    return g;
}

// The paint as each tool takes it.
std::string magickPaint() {
    const char* colours[] = {"", "black", "white", "rgb(0,0,255)", "rgb(255,255,0)", "rgb(255,0,0)"};
    std::string out;
    for (const Painted& p : Paint)
        out += " -fill '" + std::string(colours[p.kind]) + "' -draw 'point " + std::to_string(p.x) + "," +
               std::to_string(p.y) + "'";
    return out;
}
std::string netpbmPaint() {
    const char* colours[] = {"", "black", "white", "blue", "yellow", "red"};
    std::string script;
    for (const Painted& p : Paint) {
        const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
        script += "setcolor " + std::string(colours[p.kind]) + "; line " + at + " " + at + "; ";
    }
    return "bmptopnm wzor2.bmp 2>/dev/null | ppmdraw -script='" + script + "'";
}
std::string pillowPaint(const std::string& save) {
    std::string points;
    for (const Painted& p : Paint) {
        const formats::Rgb c = formats::pictureColour(p.kind);
        points += "((" + std::to_string(p.x) + "," + std::to_string(p.y) + "),(" + std::to_string(c.r) + "," +
                  std::to_string(c.g) + "," + std::to_string(c.b) + ")),";
    }
    return std::string(Python) + " -c \"from PIL import Image\nim = Image.open('wzor2.bmp').convert('RGB')\nfor xy, c in [" +
           points + "]: im.putpixel(xy, c)\n" + save + "\"";
}

enum class Expect { Painted, ByIndex };

struct ToolCase {
    const char* name;
    const char* tool;     // the command that must be installed
    const char* package;  // and the package it comes with
    std::string command;  // writes `file` from wzor2.bmp in the current folder; empty: a GIMP file
    std::string file;
    const char* type;     // what mnd check calls it ("8-bit RLE BMP picture")
    Expect expect;
};
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

std::vector<ToolCase> toolCases() {
    const std::string im = "convert wzor2.bmp" + magickPaint(), gm = "gm convert wzor2.bmp" + magickPaint();
    return {
        {"ImageMagickDefaultBmp", "convert", "imagemagick", im + " out.bmp",
         "out.bmp", "32-bit BMP picture", Expect::Painted},
        {"ImageMagickPaletteBmp", "convert", "imagemagick", im + " -type palette BMP3:out.bmp",
         "out.bmp", "4-bit BMP picture", Expect::Painted},
        {"ImageMagickRle8Bmp", "convert", "imagemagick", im + " -type palette -compress RLE out.bmp",
         "out.bmp", "8-bit RLE BMP picture", Expect::Painted},
        {"ImageMagick24BitBmp", "convert", "imagemagick", im + " -type truecolor BMP3:out.bmp",
         "out.bmp", "24-bit BMP picture", Expect::Painted},
        {"ImageMagick32BitBmp", "convert", "imagemagick", im + " -type truecolormatte out.bmp",
         "out.bmp", "32-bit BMP picture", Expect::Painted},
        {"ImageMagickPng", "convert", "imagemagick", im + " out.png", "out.png", "PNG picture", Expect::Painted},
        {"GraphicsMagickDefaultBmp", "gm", "graphicsmagick", gm + " out.bmp",
         "out.bmp", "24-bit BMP picture", Expect::Painted},
        {"GraphicsMagickPaletteBmp", "gm", "graphicsmagick", gm + " -type palette out.bmp",
         "out.bmp", "4-bit BMP picture", Expect::Painted},
        {"GraphicsMagick32BitBmp", "gm", "graphicsmagick", gm + " -type truecolormatte out.bmp",
         "out.bmp", "32-bit BMP picture", Expect::Painted},
        {"GraphicsMagickPng", "gm", "graphicsmagick", gm + " out.png", "out.png", "PNG picture", Expect::Painted},
        {"NetpbmDefaultBmp", "ppmtobmp", "netpbm", netpbmPaint() + " | ppmtobmp > out.bmp",
         "out.bmp", "4-bit BMP picture", Expect::Painted},
        {"NetpbmOs2Bmp", "ppmtobmp", "netpbm", netpbmPaint() + " | ppmtobmp -os2 > out.bmp",
         "out.bmp", "4-bit BMP picture", Expect::Painted},
        {"Netpbm24BitBmp", "ppmtobmp", "netpbm", netpbmPaint() + " | ppmtobmp -bpp=24 > out.bmp",
         "out.bmp", "24-bit BMP picture", Expect::Painted},
        {"Netpbm8BitBmpReordered", "ppmtobmp", "netpbm", netpbmPaint() + " | ppmtobmp -bpp=8 > out.bmp",
         "out.bmp", "8-bit BMP picture", Expect::ByIndex},
        {"NetpbmPng", "pnmtopng", "netpbm", netpbmPaint() + " | pnmtopng > out.png",
         "out.png", "PNG picture", Expect::Painted},
        {"PillowDefaultBmp", Python, "python3-pil", pillowPaint("im.save('out.bmp')"),
         "out.bmp", "24-bit BMP picture", Expect::Painted},
        {"Pillow32BitBmp", Python, "python3-pil", pillowPaint("im.convert('RGBA').save('out.bmp')"),
         "out.bmp", "32-bit BMP picture", Expect::Painted},
        {"PillowPaletteBmpReordered", Python, "python3-pil", pillowPaint("im.quantize(5).save('out.bmp')"),
         "out.bmp", "8-bit BMP picture", Expect::ByIndex},
        {"PillowPng", Python, "python3-pil", pillowPaint("im.save('out.png')"),
         "out.png", "PNG picture", Expect::Painted},
        {"PillowPalettePng", Python, "python3-pil", pillowPaint("im.quantize(5).save('out.png')"),
         "out.png", "PNG picture", Expect::Painted},
        {"GimpIndexed8BitBmp", "", "", "", "indexed8.bmp", "8-bit BMP picture", Expect::Painted},
        {"GimpIndexed4BitBmp", "", "", "", "indexed4.bmp", "4-bit BMP picture", Expect::Painted},
        {"GimpRgbBmp", "", "", "", "rgb.bmp", "24-bit BMP picture", Expect::Painted},
        {"GimpPng", "", "", "", "painted.png", "PNG picture", Expect::Painted},
    };
}

// Python's image library, in the system's Python.
bool pillowInstalled() { return testing_support::runChild({Python, "-c", "import PIL"}).exitCode == 0; }

// The maze menu choice 3 makes of `picture`, as a level saved unchanged.
formats::Grid editorImport(const std::string& picture) {
    ProgramRun run;
    testing_support::runScript(run, text(" 3 " + picture) + Bytes{Enter, Escape} + text("editor") + Bytes{Enter} +
                                        text("0") + Bytes{Enter});
    EXPECT_EQ(run.outcome.exitCode, 0) << run.outcome.report << run.outcome.explanation;
    return formats::decodeLevel(readFile("editor.mnd"));
}

class PaintTools : public testing::TestWithParam<ToolCase> {};

TEST_P(PaintTools, PaintedPictureImportsAsPainted) {
    const ToolCase& c = GetParam();
    ScratchDir dir("mnd-paint");
    fs::copy_file(DataDir / "PROBKI" / "wzor2.bmp", "wzor2.bmp");
    if (c.command.empty()) {
        fs::copy_file(GimpPictures / c.file, c.file);
    } else {
        if (std::string(c.package) == "python3-pil") REQUIRE_OR_SKIP(pillowInstalled(), "python3-pil not installed");
        if (std::string(c.tool) != Python) REQUIRE_TOOL(c.tool, c.package);
        const ChildRun paint = runShell(c.command);
        ASSERT_EQ(paint.exitCode, 0) << c.command << ": " << paint.err;
    }
    const Bytes file = readFile(c.file);
    ASSERT_FALSE(file.empty()) << c.command;
    const formats::Grid painted = paintedMaze();
    const formats::Grid want = c.expect == Expect::Painted ? painted : formats::decodePicture(file);
    if (c.expect == Expect::ByIndex) {
        ASSERT_TRUE(formats::pictureTypeOf(file).canonical) << "not in the editor's own layout any more";
        ASSERT_NE(want.cells, painted.cells) << "the tool kept the colour table: no longer a reordered case";
    }
    const std::string type = c.type;
    EXPECT_EQ(editorImport(c.file).cells, want.cells) << type;

    const ChildRun fromBmp = runMnd({"from-bmp", "--output", "mnd.mnd", c.file});
    ASSERT_EQ(fromBmp.exitCode, 0) << fromBmp.err;
    EXPECT_EQ(formats::decodeLevel(readFile("mnd.mnd")).cells, want.cells) << type;

    const ChildRun normalize = runMnd({"normalize", "--output", "normal.bmp", c.file});
    ASSERT_EQ(normalize.exitCode, 0) << normalize.err;
    EXPECT_EQ(readFile("normal.bmp"), pictureOf(painted)) << type;

    const ChildRun check = runMnd({"check", c.file});
    if (c.expect == Expect::ByIndex) {
        EXPECT_NE(check.out.find(c.file + ": " + type + ": warning: index 0x"), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("in this picture's colours; the editor reads it as"), std::string::npos) << check.out;
    } else {
        EXPECT_EQ(check.out.find("warning: index"), std::string::npos) << check.out;
        EXPECT_EQ(check.out.rfind(c.file + ": " + type + ": ", 0), 0u) << check.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PaintTools, testing::ValuesIn(toolCases()),
                         [](const testing::TestParamInfo<ToolCase>& i) { return std::string(i.param.name); });

}  // namespace
