// mnd png: previews and the contact sheet, opened by a real image tool
// (ImageMagick), and the sheet's layout and font in-process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "mnd/arguments.h"
#include "mnd/sheet.h"
#include "mnd/sheet_font.h"
#include "mnd_fixtures.h"
#include "scratch_dir.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;

std::string sizeOf(const std::string& png) { return runShell("identify -format '%w %h' " + png + " 2>&1").out; }
std::string pixel(const std::string& png, int x, int y) {
    return runShell("convert " + png + " -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                   "}]' info: 2>&1").out;
}

const char* const Black = "srgb(0,0,0)";
const char* const White = "srgb(255,255,255)";
const char* const Blue = "srgb(0,0,255)";
const char* const Yellow = "srgb(255,255,0)";
const char* const Red = "srgb(255,0,0)";

// Top left of the maze: player, obstacle / goal, wall; the rest empty.
formats::Grid cornerMaze() {
    formats::Grid g = filledGrid(formats::Empty);
    g.at(2, 3) = formats::Player;
    g.at(3, 3) = formats::Obstacle;
    g.at(2, 4) = formats::Goal;
    g.at(3, 4) = formats::Wall;
    return g;
}

TEST(Png, SizeAndColoursReadBackByTheImageTool) {
    REQUIRE_IMAGE_TOOL();
    ScratchDir dir("mnd-png");
    writeFile("a.mnd", levelOf(cornerMaze()));
    writeFile("p.bmp", pictureOf(cornerMaze()));
    struct Case {
        std::vector<std::string> args;
        std::string png;
        int scale;
    };
    const Case cases[] = {
        {{"png", "a.mnd"}, "a.png", 8},
        {{"png", "--scale", "3", "--output", "three.png", "p.bmp"}, "three.png", 3},
        {{"png", "--scale=1", "--output", "one.png", "a.mnd"}, "one.png", 1},
    };
    for (const Case& k : cases) {
        const ChildRun run = runMnd(k.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const int n = k.scale;
        EXPECT_EQ(sizeOf(k.png), std::to_string(78 * n) + " " + std::to_string(19 * n));
        const int last = n - 1;  // the last pixel of a cell
        EXPECT_EQ(pixel(k.png, 0, 0), Blue) << k.png;
        EXPECT_EQ(pixel(k.png, last, last), Blue) << k.png;
        EXPECT_EQ(pixel(k.png, n, 0), Yellow) << k.png;
        EXPECT_EQ(pixel(k.png, 0, n + last), Red) << k.png;
        EXPECT_EQ(pixel(k.png, n + last, n), Black) << k.png;
        EXPECT_EQ(pixel(k.png, 2 * n, 2 * n), White) << k.png;
        EXPECT_EQ(pixel(k.png, 78 * n - 1, 19 * n - 1), White) << k.png;
    }
}

TEST(PngSheet, AllFilesInOrderOnASheet1600Wide) {
    REQUIRE_IMAGE_TOOL();
    ScratchDir dir("mnd-png");
    writeFile("a.mnd", levelOf(filledGrid(formats::Wall)));
    writeFile("b.bmp", pictureOf(filledGrid(formats::Goal)));
    writeFile("c.mnd", levelOf(cornerMaze()));
    const ChildRun run = runMnd({"png", "--sheet", "s.png", "a.mnd", "b.bmp", "c.mnd"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With --sheet alone, only the sheet is written.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.mnd", "b.bmp", "c.mnd", "s.png"}));
    const mnd::SheetLayout l = mnd::sheetLayout(3, 8);
    ASSERT_EQ(l.perRow, 2);
    EXPECT_EQ(sizeOf("s.png"), "1600 " + std::to_string(l.height));
    EXPECT_EQ(pixel("s.png", l.tileX(0) + 5, l.tileY(0) + 5), Black);
    EXPECT_EQ(pixel("s.png", l.tileX(1) + 5, l.tileY(1) + 5), Red);
    EXPECT_EQ(pixel("s.png", l.tileX(2) + 5, l.tileY(2) + 5), Blue);       // c.mnd's player, on the next row
    EXPECT_EQ(pixel("s.png", l.tileX(2) + 8 + 5, l.tileY(2) + 5), Yellow);
}

// Level `i` of a pack: an empty field with the player in column 2 + i of
// the top row, so a picture of it tells which level it is.
formats::Grid numberedMaze(int i) {
    formats::Grid g = filledGrid(formats::Empty);
    g.at(formats::FirstColumn + i, formats::FirstRow) = formats::Player;
    return g;
}

// The pixels of a PNG file as ImageMagick reads them: 3 bytes a pixel, row by row.
std::string rgbOf(const std::string& png) { return runShell("convert " + png + " rgb:- 2>/dev/null").out; }

TEST(PngSheet, PackLargerThanAPageGoesOnNumberedPagesInOrder) {
    REQUIRE_IMAGE_TOOL();
    ScratchDir dir("mnd-png");
    constexpr int Levels = 7, PerSheet = 3;
    std::vector<std::string> args = {"png", "--scale", "1", "--per-sheet", std::to_string(PerSheet), "--sheet", "s.png"};
    for (int i = 0; i < Levels; ++i) {
        const std::string name = "l" + std::to_string(i) + ".mnd";
        writeFile(name, levelOf(numberedMaze(i)));
        args.push_back(name);
    }
    const ChildRun run = runMnd(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "mnd: s.png: 7 files on 3 pages, s.png to s-3.png, at most 3 to a page\n");

    // Every level on exactly one page, in the order given: each page read
    // back by ImageMagick, each tile told by its player's column.
    const std::vector<std::string> pages = {"s.png", "s-2.png", "s-3.png"};
    std::vector<int> seen;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const int onPage = std::min(PerSheet, Levels - static_cast<int>(p) * PerSheet);
        const mnd::SheetLayout l = mnd::sheetLayout(onPage, 1);
        ASSERT_EQ(runShell("identify -format '%m %w %h' " + pages[p] + " 2>&1").out,
                  "PNG " + std::to_string(l.width) + " " + std::to_string(l.height));
        const std::string rgb = rgbOf(pages[p]);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(l.width) * l.height * 3) << pages[p];
        auto isBlue = [&](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * l.width + x) * 3;
            return rgb.substr(at, 3) == std::string("\0\0\xFF", 3);
        };
        // The tiles of the page, and the place after them, which stays empty.
        for (int k = 0; k <= onPage && k < l.perRow; ++k) {
            std::vector<int> players;
            for (int dx = 0; dx < formats::Width; ++dx)
                if (isBlue(l.tileX(k) + dx, l.tileY(k))) players.push_back(dx);
            if (k == onPage) {
                EXPECT_TRUE(players.empty()) << pages[p] << " has a maze after its last";
            } else {
                ASSERT_EQ(players.size(), 1u) << pages[p] << " tile " << k;
                seen.push_back(players[0]);
            }
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    std::vector<std::string> expected = pages;
    for (int i = 0; i < Levels; ++i) expected.push_back("l" + std::to_string(i) + ".mnd");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);  // no temporary left
}

TEST(PngSheet, PagesThatCannotBeMadeAreRefusedBeforeAnythingIsWritten) {
    ScratchDir dir("mnd-png");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("b.mnd", levelOf(openMaze()));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string usage = "Try 'mnd png --help' for more information.\n";
    const Case cases[] = {
        {{"png", "--per-sheet", "0", "--sheet", "s.png", "a.mnd"},
         "mnd: option '--per-sheet' takes a whole number from 1 to 2147483647, not '0'\n" + usage},
        {{"png", "--per-sheet", "2", "a.mnd"}, "mnd: --per-sheet requires --sheet\n" + usage},  // no sheet to split
        {{"png", "--scale", "64", "--per-sheet", "806", "--sheet", "s.png", "a.mnd"},
         "mnd: --per-sheet: 806 files at scale 64 make a page of more than 1000000 rows; a page holds 803 at most\n"},
        {{"png", "--per-sheet", "1", "--sheet", "-", "a.mnd", "b.mnd"},
         "mnd: -: a sheet of several pages cannot go to the standard output\n"},
    };
    for (const Case& k : cases) {
        const ChildRun run = runMnd(k.args);
        EXPECT_EQ(run.exitCode, 2) << k.args[2];
        EXPECT_TRUE(run.out.empty()) << k.args[2];
        EXPECT_EQ(run.err, k.err) << k.args[2];
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.mnd", "b.mnd"}));
}

TEST(PngSheet, WithDirEveryFileAndTheSheet) {
    ScratchDir dir("mnd-png");
    fs::create_directories("out");
    writeFile("a.mnd", levelOf(cornerMaze()));
    writeFile("b.mnd", levelOf(openMaze()));
    const ChildRun run = runMnd({"png", "--dir", "out", "--sheet", "out/all.png", "a.mnd", "b.mnd"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(namesIn("out"), (std::vector<std::string>{"a.png", "all.png", "b.png"}));
}

TEST(PngSheet, MissingInputLeavesNoSheetButTheOthersArePreviewed) {
    // On one page, and on pages of one level, the first of them finished
    // before the missing file comes.
    for (const char* perSheet : {"3", "1"}) {
        ScratchDir dir("mnd-png");
        writeFile("a.mnd", levelOf(cornerMaze()));
        writeFile("c.mnd", levelOf(openMaze()));
        const ChildRun run =
            runMnd({"png", "--dir", ".", "--per-sheet", perSheet, "--sheet", "s.png", "a.mnd", "gone.mnd", "c.mnd"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "mnd: gone.mnd: No such file or directory\n");
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.mnd", "a.png", "c.mnd", "c.png"})) << perSheet;
    }
}

// The manual page says how many files a page holds at the default scale,
// written with a thousands comma ("11,048").
TEST(PngSheet, ManualPageGivesWhatAPageHolds) {
    const int most = mnd::mostPerSheet(mnd::Arguments{}.scale);
    char figure[16];
    std::snprintf(figure, sizeof figure, "%d,%03d", most / 1000, most % 1000);
    const std::string page = readText(fs::path(PLANSZOWNIK_SOURCE) / "man" / "mnd.1");
    EXPECT_NE(page.find("(" + std::string(figure) + " files at the default scale)"), std::string::npos) << figure;
}

TEST(PngSheet, LayoutFitsTheWidth) {
    for (int scale : {1, 2, 8, 20, 21, 64}) {
        const mnd::SheetLayout l = mnd::sheetLayout(10, scale);
        const int rightEdge = l.tileX(l.perRow - 1) + l.tileWidth;
        EXPECT_LE(rightEdge, l.width - 8) << scale;
        EXPECT_GT(l.tileX(l.perRow - 1) + 2 * (l.tileWidth + 8), mnd::SheetWidth) << "one more would fit: " << scale;
        EXPECT_EQ(l.width, std::max(mnd::SheetWidth, l.tileWidth + 16)) << scale;
        EXPECT_EQ(l.tileY(l.perRow), l.tileY(0) + l.tileHeight + l.labelHeight + 8) << scale;
    }
}

TEST(PngSheet, LabelUnderEachMazeInInk) {
    const std::vector<mnd::SheetEntry> entries = {{"a.mnd", filledGrid(formats::Empty)}, {"b", filledGrid(formats::Empty)}};
    const mnd::SheetLayout l = mnd::sheetLayout(2, 8);
    mnd::Image band(l.width, l.bandHeight, formats::Wall);  // drawing starts from the background
    mnd::drawBand(band, l, entries);
    // Ink only in the label band, and more of it for the longer name.
    auto inkIn = [&](int k, int fromY, int toY) {
        int n = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = l.tileX(k); x < l.tileX(k) + l.tileWidth; ++x) n += band.at(x, y) == mnd::LabelInk;
        return n;
    };
    EXPECT_GT(inkIn(0, l.tileHeight, l.bandHeight), inkIn(1, l.tileHeight, l.bandHeight));
    EXPECT_GT(inkIn(1, l.tileHeight, l.bandHeight), 0);
    EXPECT_EQ(inkIn(0, 0, l.tileHeight), 0);
    EXPECT_EQ(band.at(l.tileX(1) + l.tileWidth + 1, 0), mnd::SheetBackground);
}

TEST(PngSheet, LongLabelKeepsItsEnd) {
    EXPECT_EQ(mnd::fittedLabel("short.mnd", 624, 2), "short.mnd");
    const std::string fitted = mnd::fittedLabel(std::string(100, 'x') + "/level.mnd", 78 * 2, 1);
    EXPECT_EQ(fitted.size(), 26u);  // (156 + 1) / 6
    EXPECT_EQ(fitted.substr(0, 3), "...");
    EXPECT_EQ(fitted.substr(fitted.size() - 10), "/level.mnd");
}

// A name typed in UTF-8 is one glyph a character: Polish letters without
// their marks, anything else beyond ASCII "?", a byte that is no UTF-8 one
// "?" of its own; a long one is cut between characters.
TEST(PngSheet, LabelDrawsOneGlyphPerCharacter) {
    EXPECT_EQ(mnd::fittedLabel("\xc5\x82\xc4\x85ka.mnd", 624, 2), "laka.mnd");
    EXPECT_EQ(mnd::fittedLabel("\xc5\xbb\xc3\x93\xc5\x81W \xe2\x82\xac\xf0\x9f\x98\x80", 624, 2), "ZOLW ??");
    EXPECT_EQ(mnd::fittedLabel("\xb3\xb1ka.mnd", 624, 2), "??ka.mnd") << "Latin-2 bytes";
    EXPECT_EQ(mnd::fittedLabel("a\xc5", 624, 2), "a?");
    std::string longName;
    for (int i = 0; i < 40; ++i) longName += "\xc5\xbc";   // 40 letters z with a dot
    const std::string fitted = mnd::fittedLabel(longName + ".mnd", 78 * 2, 1);
    EXPECT_EQ(fitted, "..." + std::string(19, 'z') + ".mnd");
}

TEST(SheetFont, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::array<std::uint8_t, mnd::GlyphHeight>> seen;
    for (char c = ' '; c <= '~'; ++c) {
        const auto& g = mnd::glyphOf(c);
        EXPECT_TRUE(seen.insert(g).second) << "'" << c << "' looks like another character";
        bool blank = true;
        for (auto row : g) {
            blank = blank && row == 0;
            EXPECT_LT(row, 1 << mnd::GlyphWidth) << c;
        }
        EXPECT_EQ(blank, c == ' ') << c;
    }
    EXPECT_EQ(mnd::glyphOf('\xFF'), mnd::glyphOf('?'));
}

// Below the baseline: the descenders of g, j, p, q, y, the comma, the
// semicolon and the underscore, and nothing else; so "g" and "9", "p" and
// "P" differ where a reader looks, and the label drawn on the sheet keeps
// them (its band is as tall as the glyphs).
TEST(SheetFont, DescendersGoBelowTheBaseline) {
    const std::string descending = "gjpqy,;_";
    for (char c = ' '; c <= '~'; ++c) {
        const auto& g = mnd::glyphOf(c);
        bool below = false;
        for (int row = mnd::GlyphBaseline; row < mnd::GlyphHeight; ++row) below = below || g[row] != 0;
        EXPECT_EQ(below, descending.find(c) != std::string::npos) << "'" << c << "'";
    }
    for (int scale : {1, 2}) {
        mnd::Image label(mnd::GlyphAdvance * 2 * scale, mnd::GlyphHeight * scale, 0);
        mnd::drawText(label, 0, 0, "gp", scale, 1);
        for (int x = 0; x < 2; ++x) {
            int ink = 0;
            for (int py = mnd::GlyphBaseline * scale; py < label.height; ++py)
                for (int px = 0; px < mnd::GlyphWidth * scale; ++px) ink += label.at(x * mnd::GlyphAdvance * scale + px, py);
            EXPECT_GT(ink, 0) << "glyph " << x << " at scale " << scale;
        }
    }
    EXPECT_GE(mnd::sheetLayout(1, 8).labelHeight, mnd::GlyphHeight * 2);
}

TEST(Png, ScaleOutOfRangeIsAUsageError) {
    ScratchDir dir("mnd-png");
    writeFile("a.mnd", levelOf(openMaze()));
    for (const char* scale : {"0", "65", "x"}) EXPECT_EQ(runMnd({"png", "--scale", scale, "a.mnd"}).exitCode, 2) << scale;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.mnd"});
}

}  // namespace
