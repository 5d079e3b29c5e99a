// Maze pictures: the fixed layout read and written, the template, the import
// (menu choice 3) and the export (menu choice 4) as whole program runs, the
// files that ship in data/, and pictures read and written by an image tool.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../tools/example_maze.h"
#include "maze/grid.h"
#include "formats/level_format.h"
#include "formats/picture_format.h"
#include "job_helpers.h"
#include "picture_writers.h"
#include "support.h"

namespace {
using namespace testing_support;
namespace fs = std::filesystem;
using formats::PixelOffset;
using formats::RowBytes;

constexpr std::uint8_t Unknown = 0x01;  // a palette index that stands for no kind

// --- Fixtures of bytes and mazes -------------------------------------------

// A picture whose every pixel and filler byte is `pixel`, with the template.
Bytes uniformPicture(std::uint8_t pixel) {
    Bytes out = formats::pictureTemplate();
    // The template already fills the first 1078 bytes, so resize only appends the 1520 bytes of
    // the pixel rows, and the headers and colour table keep their values.
    out.resize(formats::PictureSize, pixel);
    return out;
}

// Rows run from 3 to 21, so row r takes its cells from row 24 - r: row 3 comes from 21, row 4 from
// 20, and row 12 stays where it is. Columns are untouched.
formats::Grid flippedVertically(const formats::Grid& g) {
    formats::Grid out{};
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            out.at(c, r) = g.at(c, formats::FirstRow + formats::LastRow - r);
    return out;
}

// Reads four bytes, lowest first, as BMP headers store their numbers. There is no range check, so
// the caller must know that `at + 3` lies inside the bytes. The top byte is made unsigned before
// the shift, because 0x80 or more shifted by 24 would run into the sign bit of an int.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

struct Rgb {
    int r, g, b;
    // EXPECT_EQ needs this comparison, and the stream operator below lets a failure print the
    // colours as, say, "255,0,0".
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

// The colour table entry `index` of a picture (stored blue, green, red, 0).
Rgb tableColour(const Bytes& b, int index) {
    // Entries take four bytes each after the 54 bytes of headers. Entry 255 starts at 54 + 1020 =
    // 1074 and ends at 1077, just ahead of the first pixel at 1078.
    std::size_t at = 54 + 4 * static_cast<std::size_t>(index);
    return {b[at + 2], b[at + 1], b[at]};
}

// The colour each kind is drawn in.
const std::map<std::uint8_t, Rgb> KindColour = {
    {formats::Wall, {0, 0, 0}},      {formats::Empty, {255, 255, 255}}, {formats::Player, {0, 0, 255}},
    {formats::Obstacle, {255, 255, 0}}, {formats::Goal, {255, 0, 0}},
};

// What a template must hold for the export to write well-formed pictures.
void expectWellFormedTemplate(const Bytes& t) {
    // The size comes first because every read below relies on it. A failed ASSERT leaves only this
    // helper; the test that called it goes on.
    ASSERT_EQ(t.size(), formats::TemplateSize);
    EXPECT_EQ(t[0], 'B');
    EXPECT_EQ(t[1], 'M');
    // The whole picture is 1078 bytes of headers and colours plus 19 rows of 80 bytes, so 1078 +
    // 1520 = 2598. A template is shorter than that, but its header must already state the size of
    // the finished file.
    EXPECT_EQ(le32(t, 2), 2598u);
    EXPECT_EQ(le16(t, 6), 0);
    EXPECT_EQ(le16(t, 8), 0);
    // The pixels start after 14 bytes of file header, 40 of picture header and 256 colours of 4
    // bytes: 14 + 40 + 1024 = 1078.
    EXPECT_EQ(le32(t, 10), 1078u);
    EXPECT_EQ(le32(t, 14), 40u);
    EXPECT_EQ(le32(t, 18), 78u);
    EXPECT_EQ(le32(t, 22), 19u);
    EXPECT_EQ(le16(t, 26), 1);
    EXPECT_EQ(le16(t, 28), 8);
    EXPECT_EQ(le32(t, 30), 0u);
    // The pixel data counts the fillers: 78 pixels plus 2 fillers make 80 bytes a row, because BMP
    // rows are padded to a multiple of four, and 19 * 80 = 1520.
    EXPECT_EQ(le32(t, 34), 1520u);
    EXPECT_EQ(le32(t, 46), 256u);
    // Only the five indexes that the export writes are checked here; the test
    // HoldsTheHeadersAndColours goes through all 256.
    for (const auto& [kind, colour] : KindColour) {
        EXPECT_EQ(tableColour(t, formats::KindIndex[kind]), colour) << "kind " << int(kind);
        EXPECT_EQ(t[54 + 4 * formats::KindIndex[kind] + 3], 0);
    }
    // The scan starts at 1 because the copy takes the first byte whatever its value, as the
    // copyTemplate cases below show.
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NE(t[i], 0x1A) << "byte " << i << " would end the copy";
}

// --- Whole program runs ----------------------------------------------------

Bytes importKeys(const std::string& name) { return title() + text("3") + text(" ") + text(name) + Bytes{Enter}; }
// The export has no help page to dismiss, so the level name follows the menu digit at once,
// whereas the import needs one extra key before its name.
Bytes exportKeys(const std::string& level, const std::string& pictureName) {
    return title() + text("4") + text(level) + Bytes{Enter} + text(pictureName) + Bytes{Enter};
}

// The maze that menu choice 3 makes of the picture file `name`, as the editor
// starts with it.
formats::Grid importThroughProgram(const std::string& name) {
    // The script ends once the name is entered, so the run stops for lack of keys while the editor
    // is open. That is the success case here; a program that ended by itself failed to import.
    ProgramRun run;
    runScript(run, importKeys(name));
    // ASSERT macros need a function that returns void, so a failure is only recorded here and the
    // caller still gets whatever maze the run left behind.
    EXPECT_TRUE(run.exhausted) << "ended with " << run.outcome.exitCode << " " << run.outcome.report;
    // The maze is global and the next run replaces it, so the caller is given a copy.
    return maze::MazeGrid;
}

// ===========================================================================
// The layout, as pure functions
// ===========================================================================

TEST(PictureLayout, PixelOffsetsPlaceCells) {
    struct Case {
        std::size_t offset;
        int column, row;
    };
    // Rows are stored bottom first, so the offset is 1078 + (21 - row) * 80 + (column - 2). Cell
    // 79,21 is 1078 + 77 = 1155, and cell 2,3 is 1078 + 18 * 80 = 2518. The cases are the four
    // corners and the first cell of the second stored row.
    const Case cases[] = {{1078, 2, 21}, {1155, 79, 21}, {1158, 2, 20}, {2518, 2, 3}, {2595, 79, 3}};
    for (const Case& k : cases) {
        EXPECT_EQ(formats::pixelOffset(k.column, k.row), k.offset);
        // One wall in a white picture lands on exactly one cell.
        Bytes p = uniformPicture(0xFF);
        p[k.offset] = 0x00;
        if (k.offset + 1 < p.size()) p[k.offset + 1] = 0xFF;
        formats::Grid want = filledGrid(formats::Empty);
        want.at(k.column, k.row) = formats::Wall;
        EXPECT_EQ(formats::decodePicture(p).cells, want.cells) << "offset " << k.offset;
    }
}

TEST(PictureLayout, FillerBytesNeverReachTheMaze) {
    // Only the first pixel has a kind; every other pixel carries it, so a
    // filler byte read as a pixel would show.
    for (std::uint8_t filler : {0x00, 0xFF, 0xFC, 0xE0, 0x1A}) {
        Bytes p = uniformPicture(Unknown);
        // 0x03 is the index of the player. As no later pixel has a kind, this one is carried over
        // all 1482 cells.
        p[PixelOffset] = 0x03;
        // Each row's fillers are its bytes 78 and 79, such as 1156 and 1157 in the first stored
        // row. Four of the filler values are indexes with a kind, so reading one as a pixel would
        // change what the next row carries on.
        for (std::size_t row = 0; row < 19; ++row)
            for (std::size_t f = 78; f < RowBytes; ++f) p[PixelOffset + row * RowBytes + f] = filler;
        EXPECT_EQ(formats::decodePicture(p).cells, filledGrid(formats::Player).cells) << "filler " << int(filler);
    }
}

TEST(PictureLayout, UnknownIndexTakesThePixelReadBefore) {
    Bytes p = uniformPicture(0xFF);
    // Bottom row: its rightmost pixel is the goal; the next row starts with
    // an unknown index, so its leftmost cell is the goal too.
    p[formats::pixelOffset(79, 21)] = 0xE0;
    // This pixel, at 1158, is read right after the goal at 1155, since the two fillers between
    // them are skipped. The carried kind must therefore survive the change of row.
    p[formats::pixelOffset(2, 20)] = Unknown;
    // Inside a row: an obstacle, then two blended shades.
    p[formats::pixelOffset(10, 12)] = 0xFC;
    p[formats::pixelOffset(11, 12)] = 0x80;
    p[formats::pixelOffset(12, 12)] = 0x1A;
    // The obstacle at column 10 carries over the two unknown shades at 11 and 12. The white pixel
    // at 13 has a kind of its own and ends the run.
    formats::Grid g = formats::decodePicture(p);
    EXPECT_EQ(g.at(2, 20), formats::Goal);
    EXPECT_EQ(g.at(3, 20), formats::Empty);
    EXPECT_EQ(g.at(11, 12), formats::Obstacle);
    EXPECT_EQ(g.at(12, 12), formats::Obstacle);
    EXPECT_EQ(g.at(13, 12), formats::Empty);
}

TEST(PictureLayout, LeadingUnknownPixelsAreEmpty) {
    // Walls everywhere else make the result clear: the five leading cells can be empty only
    // through the starting kind, and the first pixel with a kind, at column 7, must end it.
    Bytes p = uniformPicture(0x00);
    const std::uint8_t leading[] = {Unknown, 0x80, 0x1A, 0x10, 0xFE};
    for (std::size_t i = 0; i < std::size(leading); ++i) p[PixelOffset + i] = leading[i];
    formats::Grid g = formats::decodePicture(p);
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(g.at(c, 21), formats::Empty) << c;
    EXPECT_EQ(g.at(7, 21), formats::Wall);
    // No pixel with a kind at all: text, say.
    Bytes notAPicture(3000, 'a');
    // The letter 'a' has no kind as an index, so the starting kind, empty, lasts through the whole
    // maze. Text that is long enough thus decodes to an empty maze and not to an error.
    EXPECT_EQ(formats::decodePicture(notAPicture).cells, filledGrid(formats::Empty).cells);
}

TEST(PictureLayout, ShortFileCarriesTheLastKindToTheEnd) {
    // A wall picture cut just after an obstacle at `last`.
    for (std::size_t last : {std::size_t{1078}, std::size_t{1500}, std::size_t{2594}}) {
        Bytes p = uniformPicture(0x00);
        p[last] = 0xFC;
        // Keeping `last + 1` bytes makes the obstacle the final byte of the file, so every cell
        // read after it has no byte of its own.
        p.resize(last + 1);
        formats::Grid g = formats::decodePicture(p);
        // Cells are compared in file order and not by position on the screen. With the cut after
        // 1500, which is 5 rows and 22 pixels in, row 16 is wall up to column 23 and obstacle from
        // column 24, and all rows above it are obstacles.
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
                EXPECT_EQ(g.at(c, r), formats::pixelOffset(c, r) < last ? formats::Wall : formats::Obstacle)
                    << "cut at " << last + 1 << ", cell " << c << "," << r;
    }
    // Files that end before the pixel rows: headers full of wall indexes
    // still give no kind.
    for (std::size_t size : {std::size_t{0}, std::size_t{54}, std::size_t{1078}}) {
        // At 1078 bytes the headers and colour table are complete and not one pixel follows, which
        // is the largest size that still gives no kind.
        Bytes p(size, 0x00);
        EXPECT_EQ(formats::decodePicture(p).cells, filledGrid(formats::Empty).cells) << size;
    }
}

TEST(PictureLayout, HeadersAndBytesPastTheEndAreIgnored) {
    const Bytes base = pictureOf(randomGrid(7));
    const formats::Grid want = randomGrid(7);
    // A longer file.
    Bytes longer = base;
    // 0xE0 is the index of a goal, so any of these bytes that was read as a pixel would show in
    // the maze.
    longer.insert(longer.end(), 500, 0xE0);
    EXPECT_EQ(formats::decodePicture(longer).cells, want.cells);
    // Headers of a 24-bit, compressed, wider picture and another colour table.
    Bytes other = base;
    // decodePicture goes by fixed offsets alone, so neither the signature nor the sizes, depth and
    // compression may change its result. The program's import is stricter: the PictureImport tests
    // below see it refuse a picture by its size.
    other[0] = 'G';
    other[1] = 'I';
    other[18] = 100;  // width
    other[28] = 24;   // bits per pixel
    other[30] = 1;    // compression
    // The cast keeps the low eight bits, so the table becomes meaningless colours: byte 54 gets
    // 378 - 256 = 122. The kinds must come from the indexes and never from these colours.
    for (std::size_t i = 54; i < PixelOffset; ++i) other[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(formats::decodePicture(other).cells, want.cells);
}

TEST(PictureLayout, EncodeWritesRowsBottomFirstWithZeroFillers) {
    formats::Grid g = filledGrid(formats::Empty);
    g.at(2, 21) = formats::Wall;
    g.at(79, 21) = formats::Player;
    g.at(2, 3) = formats::Goal;
    g.at(79, 3) = formats::Obstacle;
    // The result holds the pixel rows only, so an offset in the file has to be lowered by
    // PixelOffset: the player at 1155 is byte 77 here.
    Bytes px = formats::encodePixelRows(g);
    ASSERT_EQ(px.size(), 1520u);
    struct Case {
        std::size_t offset;
        std::uint8_t index;
    };
    // Besides the four corners this looks at both fillers of the first row and at 1079, the
    // neighbour of the wall, which must still be the empty index 0xFF.
    const Case cases[] = {{1078, 0x00}, {1155, 0x03}, {1156, 0x00}, {1157, 0x00}, {1079, 0xFF}, {2518, 0xE0}, {2595, 0xFC}};
    for (const Case& k : cases) EXPECT_EQ(px[k.offset - PixelOffset], k.index) << "offset " << k.offset;
    for (std::size_t row = 0; row < 19; ++row)
        for (std::size_t f = 78; f < RowBytes; ++f) EXPECT_EQ(px[row * RowBytes + f], 0) << row;
}

TEST(PictureLayout, EncodeAndDecodeAreInverse) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        formats::Grid g = randomGrid(seed);
        EXPECT_EQ(formats::decodePicture(pictureOf(g)).cells, g.cells) << seed;
    }
    // The random mazes show that the cells keep their places. This loop takes each kind by itself
    // and checks that the two tables undo each other, which relies on the kinds being consecutive
    // numbers from Wall to Goal.
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) {
        EXPECT_EQ(formats::IndexKind[formats::KindIndex[kind]], kind);
        EXPECT_EQ(formats::decodePicture(pictureOf(filledGrid(kind))).cells, filledGrid(kind).cells);
    }
}

TEST(PictureTemplate, HoldsTheHeadersAndColours) {
    const Bytes t = formats::pictureTemplate();
    expectWellFormedTemplate(t);
    // Every index has the colour of its bits read as RRRGGGBB.
    const int scale7[] = {0, 36, 72, 109, 145, 182, 218, 255}, scale3[] = {0, 85, 170, 255};
    // The top three bits pick red, the next three green and the last two blue. Index 0xE0 gives
    // 255,0,0, the goal; 0xFC gives 255,255,0, the obstacle; and 0x03 gives 0,0,255, the player.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(tableColour(t, i), (Rgb{scale7[(i >> 5) & 7], scale7[(i >> 2) & 7], scale3[i & 3]})) << i;
}

TEST(PictureTemplate, CopyStopsBeforeTheFirstEndByteAfterTheFirst) {
    Bytes full = formats::pictureTemplate();
    Bytes cutAt10 = full;
    cutAt10[10] = 0x1A;
    Bytes leadingEnd = full;
    leadingEnd[0] = 0x1A;
    Bytes leadingEndCut = leadingEnd;
    leadingEndCut[500] = 0x1A;
    struct Case {
        const char* what;
        Bytes in, out;
    };
    // The first byte is copied without being looked at, and every later one is tested before it is
    // copied. So two end bytes give one, and an empty template still gives a single 0x1A: the
    // result is never empty.
    const Case cases[] = {
        {"well-formed", full, full},
        {"0x1A at 10", cutAt10, Bytes(full.begin(), full.begin() + 10)},
        {"first byte 0x1A", leadingEnd, leadingEnd},
        {"first byte 0x1A, next at 500", leadingEndCut, Bytes(leadingEnd.begin(), leadingEnd.begin() + 500)},
        {"empty", {}, {0x1A}},
        {"just 0x1A 0x1A", {0x1A, 0x1A}, {0x1A}},
    };
    for (const Case& k : cases) EXPECT_EQ(formats::copyTemplate(k.in), k.out) << k.what;
}

// ===========================================================================
// Shipped files
// ===========================================================================

// The shipped template is what its generator writes, which is also mnd
// to-bmp's built-in template (mnd copies it by the editor's rule, and
// TemplateAndExampleAreWellFormed finds no byte 0x1A in it that would end
// the copy early).
TEST(PictureShipped, FilesAreWhatTheGeneratorsWrite) {
    EXPECT_EQ(readFile(DataDir / "planszow.dat"), formats::pictureTemplate());
    EXPECT_EQ(readFile(DataDir / "PROBKI" / "wzor2.bmp"), pictureOf(example::exampleMaze()));
}

TEST(PictureShipped, ExampleLevelHoldsTheExampleMaze) {
    EXPECT_EQ(readFile(DataDir / "wzor2.mnd"),
              formats::encodeLevel(example::exampleMaze(), example::ExampleObstacleCount));
}

TEST(PictureShipped, TemplateAndExampleAreWellFormed) {
    const Bytes t = readFile(DataDir / "planszow.dat");
    expectWellFormedTemplate(t);
    const Bytes w = readFile(DataDir / "PROBKI" / "wzor2.bmp");
    ASSERT_EQ(w.size(), formats::PictureSize);
    // Only the first 1078 bytes are passed on, since the helper insists on the size of a template.
    // The check of the full size above keeps the slice inside the file.
    expectWellFormedTemplate(Bytes(w.begin(), w.begin() + PixelOffset));
}

TEST(PictureShipped, ExampleIsAMazeThatCanBeWalked) {
    const Bytes w = readFile(DataDir / "PROBKI" / "wzor2.bmp");
    // Every pixel has one of the five indexes, fillers are zero.
    for (std::size_t row = 0; row < 19; ++row)
        for (std::size_t x = 0; x < RowBytes; ++x) {
            std::uint8_t b = w[PixelOffset + row * RowBytes + x];
            if (x < 78) {
                // IndexKind gives 0 for an index without a kind, so in this picture no cell may
                // depend on the carry from the pixel before.
                EXPECT_NE(formats::IndexKind[b], 0) << row << "," << x;
            } else {
                EXPECT_EQ(b, 0);
            }
        }
    formats::Grid g = formats::decodePicture(w);
    std::map<std::uint8_t, int> count;
    // The map starts a missing kind at 0, so the checks below fail with a count of 0 when a kind
    // does not occur.
    for (auto c : g.cells) ++count[c];
    EXPECT_EQ(count[formats::Player], 1);
    EXPECT_GE(count[formats::Goal], 1);
    EXPECT_GE(count[formats::Obstacle], 1);
    // There are 78 * 19 = 1482 cells, so more than 494 of them must be walls.
    EXPECT_GT(count[formats::Wall], formats::CellCount / 3);
    // A goal is reachable from the player through cells that are no wall.
    std::vector<bool> seen(formats::CellCount);
    std::deque<std::pair<int, int>> queue;
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            if (g.at(c, r) == formats::Player) queue.push_back({c, r});
    bool reached = false;
    while (!queue.empty()) {
        // The pair is copied and not bound by reference, because pop_front destroys the element it
        // came from.
        auto [c, r] = queue.front();
        queue.pop_front();
        // Neighbours are queued without any check, so cells outside the maze do turn up here. They
        // must be dropped before the index below is worked out, or it would point at a wrong cell
        // or past the vector.
        if (c < formats::FirstColumn || c > formats::LastColumn || r < formats::FirstRow || r > formats::LastRow) continue;
        // Cells are numbered column by column: 2,3 is 0, 2,4 is 1, 3,3 is 19, and 79,21 is 77 * 19
        // + 18 = 1481, the last.
        int i = (c - formats::FirstColumn) * formats::Height + (r - formats::FirstRow);
        // A cell may be queued by several neighbours but spreads only once, so the queue runs dry
        // even in a maze with loops.
        if (seen[i] || g.at(c, r) == formats::Wall) continue;
        seen[i] = true;
        reached |= g.at(c, r) == formats::Goal;
        queue.insert(queue.end(), {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}});
    }
    EXPECT_TRUE(reached);
}

// ===========================================================================
// Menu choice 3: the import
// ===========================================================================

const char* const HelpRows[] = {
    "",
    "Aby przekonwertowac plik BMP na labirynt musisz w dowolnym programie",
    "graficznym (np. paint) utworzyc labirynt. Jest jednak kilka ograniczen:",
    "- plik bmp musi sie znajdowac w tym samym katalogu co ten program",
    "- plik musi miec wymiary: 78x19 pixeli",
    "- plik musi miec 256 kolorow",
    "- musi to byc plik BMP, nie moze to byc np. plik GIF",
    "- sciany rysujesz czarnym kolorem, ludka niebieskim, mete czerownym",
    "  przeszkody zoltym a puste miejsce zostawiasz biale",
    "",
    "Zanim bedziesz tworzyl nowy labirynt zobacz jak wyglad przykladowy",
    "plik BMP ktory jest w katalogu PROBKI i nazywa sie wzor2.bmp",
    "",
    "",
    "Aby anulowac, nacisnij klawisz ESC, aby kontynuowac nacisnij dowolny klawisz",
};

// Checks that choosing 3 leaves the menu on the screen and puts the help under it: the 15 help
// rows fill rows 8 to 22.
void expectHelpBelowMenu(const console::Screen& s) {
    EXPECT_TRUE(textAt(s, 1, 2, "M E N U:"));
    EXPECT_TRUE(textAt(s, 1, 7, "4 - konwersja pliku MND na plik BMP"));
    for (int i = 0; i < static_cast<int>(std::size(HelpRows)); ++i) {
        std::string want = HelpRows[i];
        // Padding to the full 80 columns means that stray characters to the right of the text, or
        // on the blank rows, fail the comparison as well.
        want.resize(80, ' ');
        EXPECT_EQ(rowText(s, 8 + i), want);
        // The colour is checked only under the text itself, so the padding may have any colour.
        for (std::size_t c = 0; c < std::string(HelpRows[i]).size(); ++c)
            EXPECT_EQ(s.at(static_cast<int>(c) + 1, 8 + i).colour, 7) << "row " << 8 + i;
    }
}

// Each test gets its own fixture and so its own scratch folder, in which the relative file names
// of the test and of the program meet.
class PictureImport : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(PictureImport, HelpStandsBelowTheMenu) {
    ProgramRun run;
    runScript(run, title() + text("3"));
    ASSERT_TRUE(run.exhausted);
    expectHelpBelowMenu(run.screen);
    // The help ends on row 22, so the program waits for its key with the cursor hidden at the
    // start of row 23.
    EXPECT_EQ(run.screen.row, 23);
    EXPECT_EQ(run.screen.column, 1);
    EXPECT_FALSE(run.screen.cursorVisible);
}

TEST_F(PictureImport, EscapeOnTheHelpEndsWithTheHelpShown) {
    ProgramRun run;
    runScript(run, title() + text("3") + Bytes{Escape});
    ASSERT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_TRUE(run.outcome.report.empty());
    expectHelpBelowMenu(run.screen);
    EXPECT_TRUE(run.screen.cursorVisible);
}

TEST_F(PictureImport, AnyOtherKeyGoesOnToThePrompt) {
    // Arrow, function key, letter, Enter, and an extended key whose second
    // code happens to be 27.
    const Bytes goOn[] = {right(), extended(59), text("x"), Bytes{Enter}, extended(27)};
    for (const Bytes& key : goOn) {
        ProgramRun run;
        // The two letters after the key prove that it was used up by the help page: the name must
        // read "ab" and not begin with the key.
        runScript(run, title() + text("3") + key + text("ab"));
        ASSERT_TRUE(run.exhausted) << int(key.back());
        EXPECT_TRUE(textAt(run.screen, 1, 1, "Podaj nazwe pliku BMP (z rozszerzeniem) >>", 7));
        // The prompt is 42 characters long, so the typed name starts at column 43.
        EXPECT_TRUE(textAt(run.screen, 43, 1, "ab", 14));
        EXPECT_TRUE(run.screen.cursorVisible);
        for (int r = 2; r <= 25; ++r) EXPECT_EQ(rowText(run.screen, r), std::string(80, ' ')) << r;
    }
}

TEST_F(PictureImport, PictureBecomesTheMazeOfTheEditor) {
    const formats::Grid g = randomGrid(11);
    writeFile("pic.bmp", pictureOf(g));
    ProgramRun run;
    runScript(run, importKeys("pic.bmp"));
    ASSERT_TRUE(run.exhausted) << run.outcome.report;
    EXPECT_EQ(maze::MazeGrid.cells, g.cells);
    // The picture's name is not taken over as the name of the level, which is why the editor has
    // to ask for one on leaving, as the next test shows.
    EXPECT_TRUE(maze::LevelFileName.empty());
    // The editor shows it (the cursor marker stands on the first cell).
    const std::map<std::uint8_t, std::uint8_t> glyph = {
        {formats::Wall, 219}, {formats::Empty, ' '}, {formats::Player, 'o'}, {formats::Obstacle, '.'}, {formats::Goal, 'M'}};
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            if (c != 2 || r != 3) {
                EXPECT_EQ(run.screen.at(c, r).ch, glyph.at(g.at(c, r))) << c << "," << r;
            }
}

TEST_F(PictureImport, LeavingTheEditorAsksForALevelNameAndSaves) {
    const formats::Grid g = randomGrid(12);
    writeFile("pic.bmp", pictureOf(g));
    ProgramRun run;
    // After Escape the program asks for the level name and then for a number, here 3, which is the
    // obstacle count given to encodeLevel below. The name is typed without an extension and the
    // file becomes lvl.mnd.
    runScript(run, importKeys("pic.bmp") + Bytes{Escape} + text("lvl") + Bytes{Enter} + text("3") + Bytes{Enter});
    ASSERT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 0) << run.outcome.report;
    EXPECT_TRUE(textAt(run.screen, 1, 1, "Pod jaka nazwa zachowac labirynt"));
    EXPECT_EQ(readFile("lvl.mnd"), formats::encodeLevel(g, 3));
}

TEST_F(PictureImport, MissingPictureIsRunTimeError2) {
    ProgramRun run;
    runScript(run, importKeys("nope.bmp"));
    ASSERT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 2);
    // rfind with position 0 can match only at the start, so this tests the beginning of the report
    // and leaves the address after "0x" open.
    EXPECT_EQ(run.outcome.report.rfind("Runtime error 2 at 0x", 0), 0u) << run.outcome.report;
}

TEST_F(PictureImport, PictureOfAnyToolBecomesTheMazeItShows) {
    const formats::Grid g = randomGrid(13);
    const picture_writers::BmpForm bmp24{"", 124, 24, 0};
    const picture_writers::PngForm png{"", PNG_COLOR_TYPE_PALETTE, 4, true};
    for (const Bytes& file : {picture_writers::bmpOf(g, bmp24), picture_writers::pngOf(g, png)}) {
        // Both files get the same name without an extension, so the import has to tell BMP from
        // PNG by the contents.
        writeFile("drawn", file);
        EXPECT_EQ(importThroughProgram("drawn").cells, g.cells);
    }
}

// A recognisable picture that gives no maze ends the program with run-time
// error 22 as soon as it is read: the editor never starts, so there is no
// maze to rescue, and standard error is told which file and why.
TEST_F(PictureImport, PictureThatGivesNoMazeEndsWithError22) {
    const formats::Grid g = randomGrid(14);
    Bytes pastTheEnd = picture_writers::bmpOf(g, {"", 40, 8, 0});
    // Bytes 10 to 13 of a BMP hold the offset of the pixel data; the rest of the file is left as
    // it was.
    picture_writers::set32(pastTheEnd, 10, 9000);
    Bytes brokenPng = picture_writers::pngOf(g, {"", PNG_COLOR_TYPE_RGB, 8});
    // The closing chunk of a PNG takes 12 bytes, so dropping 40 cuts into what stands before it.
    brokenPng.resize(brokenPng.size() - 40);
    struct Case {
        const char* name;
        Bytes file;
        std::string reason;
    };
    const Case cases[] = {
        {"big.bmp", picture_writers::bmpOf(g, {"", 40, 24, 0}, 80, 20), "picture is 80 x 20 pixels, a maze is 78 x 19"},
        {"broken.png", brokenPng, "the PNG data does not decode: the file ends inside the picture data"},
        {"offset.bmp", pastTheEnd,
         "the pixel data starts at offset 9000, past the end of the file (" + std::to_string(pastTheEnd.size()) + " bytes)"},
    };
    for (const Case& c : cases) {
        writeFile(c.name, c.file);
        // The snapshot is taken after the picture is written, so any difference later was made by
        // the program.
        const auto before = folderSnapshot(dir.path());
        ProgramRun run;
        runScript(run, importKeys(c.name));
        ASSERT_FALSE(run.exhausted) << c.name;
        EXPECT_EQ(run.outcome.exitCode, 22) << c.name;
        EXPECT_TRUE(job_helpers::isReport(run.outcome.report, 22)) << c.name;
        EXPECT_EQ(run.outcome.explanation, c.name + std::string(": ") + c.reason);
        // Still the prompt, never the editor; the maze as start-up left it.
        EXPECT_TRUE(textAt(run.screen, 1, 1, "Podaj nazwe pliku BMP (z rozszerzeniem) >>")) << c.name;
        EXPECT_EQ(maze::MazeGrid.cells, filledGrid(formats::Empty).cells) << c.name;
        EXPECT_EQ(folderSnapshot(dir.path()), before) << c.name;
    }
}

// ===========================================================================
// Menu choice 4: the export
// ===========================================================================

class PictureExport : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so the scratch folder and the maze are ready when
    // the two files that the export reads are written.
    void SetUp() override {
        writeFile("planszow.dat", formats::pictureTemplate());
        writeFile("lvl.mnd", formats::encodeLevel(level, 9));
    }
    // Runs the export with the fixture's own `run`, which the test can then inspect. The export
    // must end by itself, without waiting for more keys.
    ProgramRun& exportRun(const std::string& levelName, const std::string& pictureName) {
        runScript(run, exportKeys(levelName, pictureName));
        EXPECT_FALSE(run.exhausted);
        return run;
    }
    ScratchDir dir;
    const formats::Grid level = randomGrid(21);
    ProgramRun run;
};

TEST_F(PictureExport, PromptsBelowTheMenuThenWritesThePicture) {
    exportRun("lvl.mnd", "out.bmp");
    EXPECT_EQ(run.outcome.exitCode, 0) << run.outcome.report;
    EXPECT_TRUE(textAt(run.screen, 1, 7, "4 - konwersja pliku MND na plik BMP"));
    EXPECT_TRUE(textAt(run.screen, 1, 8, "Podaj nazwe pliku MND >>", 7));
    EXPECT_TRUE(textAt(run.screen, 25, 8, "lvl.mnd", 14));
    EXPECT_TRUE(textAt(run.screen, 1, 9, "Podaj nazwe pliku BMP >>", 7));
    EXPECT_TRUE(textAt(run.screen, 25, 9, "out.bmp", 14));
    EXPECT_TRUE(run.screen.cursorVisible);

    const Bytes out = readFile("out.bmp");
    ASSERT_EQ(out.size(), 2598u);
    EXPECT_EQ(out, pictureOf(level));
    // Looks up the expected index straight from the maze, so the single offsets below are checked
    // without going through pictureOf.
    const auto index = [&](int c, int r) { return formats::KindIndex[level.at(c, r)]; };
    EXPECT_EQ(out[1078], index(2, 21));
    EXPECT_EQ(out[1155], index(79, 21));
    EXPECT_EQ(out[1156], 0);
    EXPECT_EQ(out[1157], 0);
    EXPECT_EQ(out[2518], index(2, 3));
    EXPECT_EQ(out[2595], index(79, 3));
}

TEST_F(PictureExport, CopiesTheTemplateUpToItsEnd) {
    Bytes full = formats::pictureTemplate();
    Bytes cutAt100 = full;
    cutAt100[100] = 0x1A;
    Bytes leadingEnd = full;
    leadingEnd[0] = 0x1A;
    struct Case {
        const char* what;
        Bytes templ, head;
    };
    const Case cases[] = {
        {"0x1A at 100", cutAt100, Bytes(full.begin(), full.begin() + 100)},
        {"first byte 0x1A", leadingEnd, leadingEnd},
        {"empty", {}, {0x1A}},
    };
    // The pixel rows are put right behind whatever was copied, not at a fixed offset. With the cut
    // at 100 they start at byte 100 and the file has 100 + 1520 = 1620 bytes.
    const Bytes pixels = formats::encodePixelRows(level);
    for (const Case& k : cases) {
        writeFile("planszow.dat", k.templ);
        ProgramRun one;
        runScript(one, exportKeys("lvl.mnd", "out.bmp"));
        EXPECT_EQ(one.outcome.exitCode, 0) << k.what;
        Bytes want = k.head + pixels;
        EXPECT_EQ(readFile("out.bmp"), want) << k.what;
        // Holds the pure function to the same cases, so that it and the program keep to one rule.
        EXPECT_EQ(formats::copyTemplate(k.templ), k.head) << k.what;
    }
    EXPECT_EQ(readFile("out.bmp").size(), 1521u);  // the empty template, last
}

TEST_F(PictureExport, LevelNameIsTakenAsTypedUpTo12Characters) {
    const formats::Grid other = randomGrid(22);
    writeFile("abcdefgh.mnd", formats::encodeLevel(other, 1));
    writeFile("plain", formats::encodeLevel(level, 1));
    struct Case {
        const char* typed;
        const formats::Grid& maze;
    };
    // The first name has 15 characters and only "abcdefgh.mnd", its first 12, is kept. The second
    // shows that no extension is added here, unlike the name typed on leaving the editor.
    const Case cases[] = {{"abcdefgh.mndXYZ", other}, {"plain", level}};
    for (const Case& k : cases) {
        ProgramRun one;
        runScript(one, exportKeys(k.typed, "out.bmp"));
        EXPECT_EQ(one.outcome.exitCode, 0) << k.typed << one.outcome.report;
        EXPECT_EQ(readFile("out.bmp"), pictureOf(k.maze)) << k.typed;
    }
}

TEST_F(PictureExport, FailuresLeaveEveryFileAsItWas) {
    // A hard link is a second name for the same file, so comparing paths, even absolute ones,
    // would not reveal that the picture would overwrite the level.
    fs::create_hard_link("lvl.mnd", "link.bmp");
    const std::string absoluteLevel = (dir.path() / "lvl.mnd").string();
    struct Case {
        const char* what;
        bool removeTemplate;
        std::string levelName, pictureName;
        int error;
    };
    // A missing input gives error 2, whether or not the picture exists already. A picture name
    // that leads to one of the two inputs gives error 5, however it is spelled.
    const Case cases[] = {
        {"missing template, picture exists", true, "lvl.mnd", "old.bmp", 2},
        {"missing template, new picture", true, "lvl.mnd", "new.bmp", 2},
        {"missing level, picture exists", false, "nope.mnd", "old.bmp", 2},
        {"missing level, new picture", false, "nope.mnd", "new.bmp", 2},
        {"picture is the level", false, "lvl.mnd", "lvl.mnd", 5},
        {"picture is the level, other spelling", false, "lvl.mnd", "./lvl.mnd", 5},
        {"picture is the level, absolute", false, "lvl.mnd", absoluteLevel, 5},
        {"picture is a link to the level", false, "lvl.mnd", "link.bmp", 5},
        {"picture is the template", false, "lvl.mnd", "planszow.dat", 5},
        {"picture is the template, other spelling", false, "lvl.mnd", "./planszow.dat", 5},
    };
    for (const Case& k : cases) {
        // Every case starts from the same files, since the ones before it may have removed the
        // template. The snapshot below comes after the removal, so that does not count as a
        // change.
        writeFile("planszow.dat", formats::pictureTemplate());
        writeFile("old.bmp", {'o', 'l', 'd'});
        if (k.removeTemplate) fs::remove("planszow.dat");
        const auto before = folderSnapshot(dir.path());
        ProgramRun one;
        runScript(one, exportKeys(k.levelName, k.pictureName));
        EXPECT_FALSE(one.exhausted) << k.what;
        EXPECT_EQ(one.outcome.exitCode, k.error) << k.what;
        EXPECT_EQ(one.outcome.report.rfind("Runtime error " + std::to_string(k.error) + " at 0x", 0), 0u)
            << k.what << ": " << one.outcome.report;
        EXPECT_EQ(folderSnapshot(dir.path()), before) << k.what;
    }
}

TEST_F(PictureExport, ImportThenExportThenImportKeepsTheMaze) {
    const formats::Grid g = randomGrid(31);
    const Bytes original = pictureOf(g);
    writeFile("pic.bmp", original);
    ProgramRun first;
    // The count typed for the saved level is 0. It has no effect on the picture, which is built
    // from the cells alone and must match the original byte for byte.
    runScript(first, importKeys("pic.bmp") + Bytes{Escape} + text("back") + Bytes{Enter} + text("0") + Bytes{Enter});
    ASSERT_EQ(first.outcome.exitCode, 0) << first.outcome.report;
    ProgramRun second;
    runScript(second, exportKeys("back.mnd", "back.bmp"));
    ASSERT_EQ(second.outcome.exitCode, 0) << second.outcome.report;
    const Bytes back = readFile("back.bmp");
    // The same 1482 indexes at the same offsets.
    EXPECT_EQ(back, original);
    EXPECT_EQ(importThroughProgram("back.bmp").cells, g.cells);
}

// ===========================================================================
// An image tool reads our pictures and writes ones the import reads
// ===========================================================================

// A picture the tool wrote must be in our layout; its colour table says
// which colour each index has.  If the tool kept our table the import must
// give `intended`; if it did not, the kinds still follow the indexes alone.
void expectToolPictureImports(const std::string& name, const formats::Grid& intended) {
    const Bytes tool = readFile(name);
    ASSERT_EQ(tool.size(), formats::PictureSize);
    // These checks come before any pixel is looked at, because pixelOffset is valid only for
    // uncompressed 8-bit data that starts at 1078.
    ASSERT_EQ(le32(tool, 10), PixelOffset);
    ASSERT_EQ(le16(tool, 28), 8);
    ASSERT_EQ(le32(tool, 30), 0u);
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            ASSERT_EQ(tableColour(tool, tool[formats::pixelOffset(c, r)]), KindColour.at(intended.at(c, r)))
                << "tool drew another colour at " << c << "," << r;

    const Bytes ours = formats::pictureTemplate();
    // Compares the 1024 bytes from 54 to 1077. The size check above guarantees that the tool's
    // file is long enough for this.
    bool keptTable = std::equal(ours.begin() + 54, ours.end(), tool.begin() + 54);
    const formats::Grid got = importThroughProgram(name);
    if (keptTable) {
        EXPECT_EQ(got.cells, intended.cells);
        return;
    }
    // With another table an index may stand for a different kind or for none. Pixels without a
    // kind are passed over, as their cells take the kind of the pixel read before.
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
            if (std::uint8_t kind = formats::IndexKind[tool[formats::pixelOffset(c, r)]]) {
                EXPECT_EQ(got.at(c, r), kind) << c << "," << r;
            }
}

class PictureTool : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(PictureTool, IdentifyReadsExportedAndExamplePictures) {
    REQUIRE_IMAGE_TOOL();
    writeFile("planszow.dat", formats::pictureTemplate());
    writeFile("lvl.mnd", formats::encodeLevel(randomGrid(41), 0));
    ProgramRun run;
    runScript(run, exportKeys("lvl.mnd", "out.bmp"));
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.report;
    for (const fs::path& p : {dir.path() / "out.bmp", DataDir / "PROBKI" / "wzor2.bmp"}) {
        // Error output is merged into the text, so a complaint by the tool shows up in the failure
        // message.
        std::string info = runShell("identify -format '%w %h %z %r' '" + p.string() + "' 2>&1").out;
        // The tool must see 78 x 19 pixels, 8 bits deep, with a colour table, which ImageMagick
        // calls PseudoClass. What it prints after that is left open.
        EXPECT_EQ(info.rfind("78 19 8 PseudoClass", 0), 0u) << p << ": " << info;
    }
}

TEST_F(PictureTool, PictureFlippedByTheToolImportsFlipped) {
    REQUIRE_IMAGE_TOOL();
    const formats::Grid g = example::exampleMaze();
    writeFile("in.bmp", pictureOf(g));
    // BMP3 asks for the old 40-byte picture header. A newer, longer header would move the pixels
    // away from 1078 and fail the layout check.
    const ChildRun convert = runShell("convert in.bmp -flip -compress None BMP3:flip.bmp");
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    expectToolPictureImports("flip.bmp", flippedVertically(g));
}

TEST_F(PictureTool, PixelsDrawnByTheToolImport) {
    REQUIRE_IMAGE_TOOL();
    // A 16 x 16 picture holding each of our 256 colours once, for the tool
    // to map its drawing onto.
    Bytes palette = formats::pictureTemplate();
    palette[2] = 0x36, palette[3] = 0x05;  // file size 1334
    // Writing the low bytes is enough, as 78 and 19 already left the higher bytes of both sizes at
    // zero.
    palette[18] = 16, palette[22] = 16;    // 16 x 16
    palette[34] = 0x00, palette[35] = 0x01;  // 256 pixel bytes
    // Rows of 16 pixels are a multiple of four bytes, so no fillers are needed and each index
    // appears exactly once.
    for (int i = 0; i < 256; ++i) palette.push_back(static_cast<std::uint8_t>(i));
    writeFile("palette.bmp", palette);

    formats::Grid intended = filledGrid(formats::Empty);
    writeFile("in.bmp", pictureOf(intended));
    struct Point {
        int x, y;  // picture coordinates, top row 0
        std::uint8_t kind;
        const char* colour;
    };
    // Three of the points are corners, which would show a shift or a flip, and the obstacle and
    // wall at 40,10 and 41,10 are neighbours, which would show colours running into each other.
    const Point points[] = {
        {0, 0, formats::Wall, "rgb(0,0,0)"},        {5, 3, formats::Player, "rgb(0,0,255)"},
        {40, 10, formats::Obstacle, "rgb(255,255,0)"}, {77, 18, formats::Goal, "rgb(255,0,0)"},
        {77, 0, formats::Wall, "rgb(0,0,0)"},       {41, 10, formats::Wall, "rgb(0,0,0)"},
    };
    std::string command = "convert in.bmp";
    for (const Point& p : points) {
        command += " -fill '" + std::string(p.colour) + "' -draw 'point " + std::to_string(p.x) + "," +
                   std::to_string(p.y) + "'";
        // Picture coordinates count from 0 and cells from column 2 and row 3, so point 77,18 is
        // cell 79,21.
        intended.at(formats::FirstColumn + p.x, formats::FirstRow + p.y) = p.kind;
    }
    // Dithering is turned off so that each pixel goes to the nearest of the 256 colours without
    // spreading its error to others, and the palette type keeps the result indexed.
    command += " +dither -remap palette.bmp -type Palette -compress None BMP3:drawn.bmp";
    const ChildRun convert = runShell(command);
    ASSERT_EQ(convert.exitCode, 0) << command << ": " << convert.err;
    expectToolPictureImports("drawn.bmp", intended);
}

}  // namespace
