// The picture decoder: every standard form of BMP and PNG of 78 x 19 pixels
// gives the maze it shows; the editor's own layout and every file that is no
// recognisable picture give exactly what the fixed layout gives; pictures of
// another size and damaged ones give a reason and no maze.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/level_format.h"
#include "formats/picture_format.h"
#include "formats/picture_read.h"
#include "picture_writers.h"
#include "support.h"

namespace {
using namespace testing_support;
using namespace picture_writers;
using formats::PictureFormat;

// A maze of walls and empty cells only, for the forms that hold two colours
// (1-bit, grey).
formats::Grid twoKindGrid(std::uint32_t seed) {
    formats::Grid g = randomGrid(seed);
    for (auto& cell : g.cells) cell = cell % 2 ? formats::Wall : formats::Empty;
    return g;
}

::testing::AssertionResult givesMaze(const Bytes& file, const formats::Grid& want) {
    const formats::PictureRead read = formats::readPicture(file);
    if (!read.grid) return ::testing::AssertionFailure() << "no maze: " << read.error;
    int wrong = 0;
    for (std::size_t i = 0; i < want.cells.size(); ++i) wrong += read.grid->cells[i] != want.cells[i];
    if (wrong) return ::testing::AssertionFailure() << wrong << " cells differ";
    return ::testing::AssertionSuccess();
}

std::string errorOf(const Bytes& file) {
    const formats::PictureRead read = formats::readPicture(file);
    return read.grid ? "(a maze)" : read.error;
}

// ===========================================================================
// BMP in every standard form
// ===========================================================================

constexpr std::array<std::uint32_t, 4> Masks565 = {0xF800, 0x07E0, 0x001F, 0};
constexpr std::array<std::uint32_t, 4> Masks555 = {0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<std::uint32_t, 4> MasksArgb = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr std::array<std::uint32_t, 4> MasksRgba = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};

const BmpForm AllBmpForms[] = {
    {"Core1", 12, 1, 0},          {"Core4", 12, 4, 0},          {"Core8", 12, 8, 0},
    {"Core24", 12, 24, 0},        {"Info1", 40, 1, 0},          {"Info4", 40, 4, 0},
    {"Info8Table7", 40, 8, 0},    {"Info16", 40, 16, 0},        {"Info24", 40, 24, 0},
    {"Info32", 40, 32, 0},        {"Info24TopDown", 40, 24, 0, true},
    {"Info8TopDown", 40, 8, 0, true},
    {"Info16Fields565", 40, 16, 3, false, Masks565},
    {"Info32Fields", 40, 32, 3, false, MasksArgb},
    {"Info32AlphaFields", 40, 32, 6, false, MasksRgba},
    {"V2Fields565", 52, 16, 3, false, Masks565},
    {"V3Fields32", 56, 32, 3, false, MasksArgb},
    {"Os2Info24", 64, 24, 0},     {"Os2Info4", 64, 4, 0},
    {"V4Fields555", 108, 16, 3, false, Masks555},
    {"V4Info24", 108, 24, 0},
    {"V5Info8", 124, 8, 0},       {"V5Fields32", 124, 32, 3, false, MasksRgba},
    {"V5Fields32TopDown", 124, 32, 3, true, MasksArgb},
    {"Info8Rle", 40, 8, 1},       {"Info4Rle", 40, 4, 2},       {"V5Info8Rle", 124, 8, 1},
    {"Os2Info8Rle", 64, 8, 1},
};

class BmpForms : public ::testing::TestWithParam<BmpForm> {};

TEST_P(BmpForms, GiveTheMazeTheyShow) {
    const BmpForm& f = GetParam();
    for (std::uint32_t seed : {1u, 2u}) {
        const formats::Grid want = f.bits == 1 ? twoKindGrid(seed) : randomGrid(seed);
        const Bytes file = bmpOf(want, f);
        const formats::PictureType type = formats::pictureTypeOf(file);
        EXPECT_EQ(type.format, PictureFormat::Bmp);
        EXPECT_FALSE(type.canonical);
        EXPECT_EQ(type.bitsPerPixel, f.bits);
        EXPECT_TRUE(givesMaze(file, want)) << f.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, BmpForms, ::testing::ValuesIn(AllBmpForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpDetails, PaletteAndPixelOffsetAreTheHeadersOwn) {
    const formats::Grid want = randomGrid(3);
    // A gap between the colour table and the pixels, the gap full of indexes.
    Bytes gap = bmpOf(want, {"", 40, 8, 0});
    const std::uint32_t offset = gap[10] | gap[11] << 8;
    gap.insert(gap.begin() + offset, 100, 0x01);
    set32(gap, 10, offset + 100);
    EXPECT_TRUE(givesMaze(gap, want));
    // "Colours used" 0 means all 16 of a 4-bit picture.
    Bytes all = bmpOf(want, {"", 40, 4, 0});
    const std::size_t table = 54;
    Bytes sixteen(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(table + 7 * 4));
    sixteen.resize(table + 16 * 4, 0x80);
    sixteen.insert(sixteen.end(), all.begin() + static_cast<std::ptrdiff_t>(table + 7 * 4), all.end());
    set32(sixteen, 46, 0);
    set32(sixteen, 10, static_cast<std::uint32_t>(table + 16 * 4));
    EXPECT_TRUE(givesMaze(sixteen, want));
}

TEST(BmpDetails, LastRowMayLackItsFiller) {
    const formats::Grid want = randomGrid(4);
    Bytes file = bmpOf(want, {"", 40, 24, 0});
    file.resize(file.size() - 2);  // a row of 78 * 3 bytes has 2 of filler
    EXPECT_TRUE(givesMaze(file, want));
    file.pop_back();
    EXPECT_NE(errorOf(file).find("the pixel rows need"), std::string::npos) << errorOf(file);
}

// Run-length escapes: a jump leaves pixels out and an early end of row
// ends a row; left-out pixels are transparent, so they are empty cells.
// A run past the right edge loses its pixels outside the picture.
TEST(BmpDetails, RunLengthEscapes) {
    const formats::Grid walls = filledGrid(formats::Wall);
    Bytes file = bmpOf(walls, {"", 40, 8, 1});
    const std::uint32_t offset = file[10] | file[11] << 8;
    const std::uint8_t wall = static_cast<std::uint8_t>(indexOf(shuffledColours(8), formats::pictureColour(formats::Wall)));
    const std::uint8_t goal = static_cast<std::uint8_t>(indexOf(shuffledColours(8), formats::pictureColour(formats::Goal)));
    Bytes runs = {
        10, wall, 0, 2, 5, 1,   // bottom row: 10 walls, jump 5 right and 1 up
        3, goal, 0, 0,          // row 1 from the bottom: goals at 15..17, end of row
        0, 3, goal, wall, goal, 0,   // row 2: a literal stretch of 3, padded
        200, wall,              // then a run past the right edge
        0, 1,
    };
    file.resize(offset);
    file.insert(file.end(), runs.begin(), runs.end());
    formats::Grid want = filledGrid(formats::Empty);
    for (int x = 0; x < 10; ++x) want.at(2 + x, 21) = formats::Wall;
    for (int x = 15; x < 18; ++x) want.at(2 + x, 20) = formats::Goal;
    want.at(2, 19) = formats::Goal, want.at(3, 19) = formats::Wall, want.at(4, 19) = formats::Goal;
    // 200 pixels from x 3 on: the rest of row 2 from there, the rest dropped.
    for (int x = 3; x < 78; ++x) want.at(2 + x, 19) = formats::Wall;
    EXPECT_TRUE(givesMaze(file, want));
}

TEST(BmpDetails, UnusedAlphaIsOpaqueAndZeroAlphaIsWhite) {
    const formats::Grid want = randomGrid(5);
    // Pixels written with alpha 0 everywhere: the channel is unused.
    Bytes zeros = bmpOf(want, {"", 40, 32, 0});
    EXPECT_TRUE(givesMaze(zeros, want));
    // One pixel made fully transparent (a wall, top left) in a picture whose
    // alpha is in use: it counts as white.
    Bytes one = bmpOf(want, {"", 124, 32, 3, true, MasksArgb});
    const std::uint32_t offset = one[10] | one[11] << 8;
    one[offset] = one[offset + 1] = one[offset + 2] = one[offset + 3] = 0;
    formats::Grid clear = want;
    clear.at(2, 3) = formats::Empty;
    EXPECT_TRUE(givesMaze(one, clear));
}

// ===========================================================================
// PNG of every colour type, depth and interlacing
// ===========================================================================

const PngForm AllPngForms[] = {
    {"Grey1", PNG_COLOR_TYPE_GRAY, 1},            {"Grey2", PNG_COLOR_TYPE_GRAY, 2},
    {"Grey4", PNG_COLOR_TYPE_GRAY, 4},            {"Grey8", PNG_COLOR_TYPE_GRAY, 8},
    {"Grey16", PNG_COLOR_TYPE_GRAY, 16},          {"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    {"Rgb8", PNG_COLOR_TYPE_RGB, 8},              {"Rgb16", PNG_COLOR_TYPE_RGB, 16},
    {"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},       {"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    {"Palette1", PNG_COLOR_TYPE_PALETTE, 1},      {"Palette2", PNG_COLOR_TYPE_PALETTE, 2},
    {"Palette4", PNG_COLOR_TYPE_PALETTE, 4},      {"Palette8", PNG_COLOR_TYPE_PALETTE, 8},
    {"Rgb8Interlaced", PNG_COLOR_TYPE_RGB, 8, true},
    {"Palette4Interlaced", PNG_COLOR_TYPE_PALETTE, 4, true},
    {"Grey1Interlaced", PNG_COLOR_TYPE_GRAY, 1, true},
    // The top-left pixel fully transparent: by alpha, by tRNS.
    {"Rgba8Clear", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
    {"GreyAlpha8Clear", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true},
    {"Palette8Trns", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    {"Rgb8Trns", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"Rgb16Trns", PNG_COLOR_TYPE_RGB, 16, true, true},
    {"Grey8Trns", PNG_COLOR_TYPE_GRAY, 8, false, true},
};

class PngForms : public ::testing::TestWithParam<PngForm> {};

TEST_P(PngForms, GiveTheMazeTheyShow) {
    const PngForm& f = GetParam();
    const bool twoColours = !(f.colourType & PNG_COLOR_MASK_COLOR) || (f.colourType == PNG_COLOR_TYPE_PALETTE && f.depth < 4);
    for (std::uint32_t seed : {1u, 2u}) {
        formats::Grid want = twoColours ? twoKindGrid(seed) : randomGrid(seed);
        want.at(2, 3) = formats::Wall;  // black, unless made transparent
        const Bytes file = pngOf(want, f);
        ASSERT_FALSE(file.empty()) << f.name;
        EXPECT_EQ(formats::pictureTypeOf(file).format, PictureFormat::Png);
        if (f.transparentFirst) want.at(2, 3) = formats::Empty;
        EXPECT_TRUE(givesMaze(file, want)) << f.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, PngForms, ::testing::ValuesIn(AllPngForms),
                         [](const auto& info) { return std::string(info.param.name); });

// ===========================================================================
// Colours: the nearest kind
// ===========================================================================

TEST(NearestKind, ShadesGoToTheNearestOfTheFiveAndTiesToTheFirstKind) {
    struct Case {
        Rgb colour;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {{0, 0, 0}, formats::Wall},          {{255, 255, 255}, formats::Empty},   {{0, 0, 255}, formats::Player},
        {{255, 255, 0}, formats::Obstacle},  {{255, 0, 0}, formats::Goal},        {{60, 60, 60}, formats::Wall},
        {{200, 200, 200}, formats::Empty},   {{30, 30, 200}, formats::Player},    {{230, 220, 40}, formats::Obstacle},
        {{200, 30, 20}, formats::Goal},      {{0, 255, 0}, formats::Wall},        // green: as near black as yellow
        {{255, 0, 255}, formats::Empty},     // magenta: as near white as blue and red
        {{128, 0, 0}, formats::Goal},        {{127, 0, 0}, formats::Wall},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formats::nearestKind(c.colour.r, c.colour.g, c.colour.b), c.kind)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
}

// ===========================================================================
// The editor's own layout and files that are no picture: the fixed layout
// ===========================================================================

Bytes cutTo(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

TEST(FixedLayout, CanonicalAndUnrecognisedFilesReadAsBefore) {
    const Bytes canonical = pictureOf(randomGrid(6));
    Bytes strays = canonical;
    for (std::size_t at : {1078u, 1200u, 2000u, 2597u}) strays[at] = 0x01;
    Bytes reordered = canonical;  // the five indexes in other colours
    for (std::size_t i = 54; i < 1078; ++i) reordered[i] = static_cast<std::uint8_t>(i * 13);
    Bytes unknownHeader = canonical;
    unknownHeader[14] = 41;
    Bytes gif = canonical;
    std::copy_n("GIF89a", 6, gif.begin());
    Bytes longer = canonical;
    longer.resize(5000, 0xE0);
    const std::string text = "MNDLEVEL is not a picture, nor is this line\n";
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases = {
        {"canonical", canonical}, {"stray indexes", strays}, {"reordered colour table", reordered},
        {"unknown header size", unknownHeader}, {"GIF signature", gif}, {"longer", longer},
        {"text", Bytes(text.begin(), text.end())}, {"empty", {}},
        {"level", formats::encodeLevel(randomGrid(7), 3)},
        {"example", readFile(DataDir / "PROBKI" / "wzor2.bmp")},
    };
    // Every cut of the canonical file: inside the file header, inside the
    // information header, inside the colour table and the pixels.
    for (std::size_t size : {1u, 2u, 10u, 17u, 18u, 30u, 33u, 34u, 53u, 54u, 500u, 1078u, 1079u, 1700u, 2597u})
        cases.push_back({"cut", cutTo(canonical, size)});
    for (const Case& c : cases) {
        const formats::PictureRead read = formats::readPicture(c.file);
        ASSERT_TRUE(read.grid) << c.what << " " << c.file.size() << ": " << read.error;
        EXPECT_EQ(read.grid->cells, formats::decodePicture(c.file).cells) << c.what << " " << c.file.size();
        EXPECT_TRUE(read.type.format == PictureFormat::None || read.type.canonical) << c.what;
        EXPECT_EQ(formats::pictureBytesRead(read.type), formats::PictureSize) << c.what;
    }
}

TEST(FixedLayout, OnlyTheEditorsOwnHeaderIsCanonical) {
    const Bytes canonical = pictureOf(randomGrid(8));
    EXPECT_TRUE(formats::pictureTypeOf(canonical).canonical);
    struct Field {
        std::size_t at;
        std::uint32_t value;
    };
    // Pixel offset, header size, width, height, bits per pixel, compression.
    const Field fields[] = {{10, 1079}, {14, 124}, {18, 77}, {22, static_cast<std::uint32_t>(-19)}, {28, 4}, {30, 1}};
    for (const Field& f : fields) {
        Bytes other = canonical;
        if (f.at == 28) other[28] = static_cast<std::uint8_t>(f.value);
        else set32(other, f.at, f.value);
        const formats::PictureType type = formats::pictureTypeOf(other);
        EXPECT_EQ(type.format, PictureFormat::Bmp) << f.at;
        EXPECT_FALSE(type.canonical) << f.at;
        EXPECT_EQ(formats::pictureBytesRead(type), formats::PictureFileMax) << f.at;
    }
}

TEST(FixedLayout, ByColourTheCanonicalLayoutGoesThroughItsColourTable) {
    // Index 0x03 shown white and 0xFF shown blue: by index the player and
    // empty, by colour the other way round.
    const formats::Grid g = randomGrid(9);
    const Bytes file = pictureShowingPlayersAsEmpty(g);
    EXPECT_TRUE(givesMaze(file, g));
    const formats::PictureRead byColour = formats::readPictureByColour(file);
    ASSERT_TRUE(byColour.grid) << byColour.error;
    EXPECT_EQ(byColour.grid->cells, swappedPlayersAndEmpty(g).cells);
    EXPECT_EQ(formats::readPictureByColour(formats::encodeLevel(g, 0)).error, "not a BMP or PNG picture");
}

// ===========================================================================
// Pictures of another size, and damaged ones
// ===========================================================================

// The PNG of a maze with one byte of its compressed data changed, and its
// checksum made right again, so only the data stream itself is broken.
Bytes pngWithBrokenData() {
    Bytes file = pngOf(randomGrid(10), {"", PNG_COLOR_TYPE_RGB, 8});
    // Chunks from offset 8: length, name, data, checksum.
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint32_t length = static_cast<std::uint32_t>(file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3]);
        if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "IDAT") {
            for (std::size_t i = 8; i < length; i += 7) file[at + 8 + i] ^= 0x5A;
            const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, file.data() + at + 4, length + 4));
            for (int k = 0; k < 4; ++k) file[at + 8 + length + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
            break;
        }
        at += 12 + length;
    }
    return file;
}

TEST(DamagedPictures, GiveTheirReason) {
    const formats::Grid g = randomGrid(11);
    Bytes pastTheEnd = bmpOf(g, {"", 40, 24, 0});
    set32(pastTheEnd, 10, static_cast<std::uint32_t>(pastTheEnd.size() + 10));
    Bytes cutRows = cutTo(bmpOf(g, {"", 124, 32, 3, false, MasksArgb}), 3000);
    Bytes cutRuns = bmpOf(g, {"", 40, 8, 1});
    cutRuns.resize(cutRuns.size() - 200);
    Bytes badIndex = bmpOf(g, {"", 40, 4, 0});
    badIndex[badIndex.size() - 20] = 0xEE;  // index 14 of a table of 7
    Bytes depth2 = bmpOf(g, {"", 40, 8, 0});
    depth2[28] = 2;
    Bytes jpeg = bmpOf(g, {"", 40, 24, 0});
    jpeg[30] = 4;
    Bytes rleOn24 = bmpOf(g, {"", 40, 24, 0});
    rleOn24[30] = 1;
    Bytes cutPng = pngOf(g, {"", PNG_COLOR_TYPE_RGB, 8});
    cutPng.resize(cutPng.size() / 2);
    Bytes badPngCrc = pngOf(g, {"", PNG_COLOR_TYPE_RGB, 8});
    badPngCrc[45] ^= 0xFF;  // inside the first data chunk
    struct Case {
        const char* what;
        Bytes file;
        std::string reason;  // the start of the error
    };
    const Case cases[] = {
        {"80 x 20 BMP", bmpOf(g, {"", 40, 24, 0}, 80, 20), "picture is 80 x 20 pixels, a maze is 78 x 19"},
        {"78 x 20 top-down BMP", bmpOf(g, {"", 40, 8, 0, true}, 78, 20), "picture is 78 x 20 pixels, a maze is 78 x 19"},
        {"80 x 20 PNG", pngOf(g, {"", PNG_COLOR_TYPE_RGB, 8}, 80, 20), "picture is 80 x 20 pixels, a maze is 78 x 19"},
        {"a 100000 x 100000 PNG header", pngHeaderOnly(100000, 100000),
         "picture is 100000 x 100000 pixels, a maze is 78 x 19"},
        {"a 4294967295 x 19 PNG header", pngHeaderOnly(0xFFFFFFFF, 19), "picture is 4294967295 x 19 pixels"},
        {"a 78 x 19 PNG header alone", pngHeaderOnly(78, 19), "the PNG data does not decode: "},
        {"PNG with a broken data stream", pngWithBrokenData(), "the PNG data does not decode: "},
        {"PNG cut in half", cutPng, "the PNG data does not decode: the file ends inside the picture data"},
        {"PNG with a bad checksum", badPngCrc, "the PNG data does not decode: "},
        {"PNG signature alone", PngSignature, "the PNG data does not decode: "},
        {"BMP pixel offset past the end", pastTheEnd, "the pixel data starts at offset 4548, past the end of the file (4538 bytes)"},
        {"BMP rows cut short", cutRows, "the pixel rows need 6066 bytes, the file has 3000"},
        {"RLE cut short", cutRuns, "the run-length data ends"},
        {"index past the colour table", badIndex, "pixel index 14 is past the colour table of 7 colours"},
        {"2 bits per pixel", depth2, "2 bits per pixel is no standard BMP depth"},
        {"JPEG inside a BMP", jpeg, "compression 4 is not one a 24-bit BMP is read with"},
        {"RLE8 on 24 bits", rleOn24, "compression 1 is not one a 24-bit BMP is read with"},
        {"width 0", bmpOf(g, {"", 40, 24, 0}, 0, 19), "the header gives a width of 0 and a height of 19"},
    };
    for (const Case& c : cases) {
        const formats::PictureRead read = formats::readPicture(c.file);
        EXPECT_FALSE(read.grid) << c.what;
        EXPECT_EQ(read.error.rfind(c.reason, 0), 0u) << c.what << ": " << read.error;
        EXPECT_NE(read.type.format, PictureFormat::None) << c.what;
    }
}

TEST(PictureTypes, NamesSayWhatAFileIs) {
    const formats::Grid g = randomGrid(12);
    struct Case {
        Bytes file;
        const char* name;
    };
    const Case cases[] = {
        {pngOf(g, {"", PNG_COLOR_TYPE_PALETTE, 8}), "PNG picture"},
        {bmpOf(g, {"", 40, 24, 0}), "24-bit BMP picture"},
        {bmpOf(g, {"", 124, 8, 1}), "8-bit RLE BMP picture"},
        {bmpOf(g, {"", 40, 4, 2}), "4-bit RLE BMP picture"},
        {pictureOf(g), "8-bit BMP picture"},
        {formats::encodeLevel(g, 0), "no picture"},
    };
    for (const Case& c : cases) EXPECT_EQ(formats::pictureTypeName(formats::pictureTypeOf(c.file)), c.name);
}

}  // namespace
