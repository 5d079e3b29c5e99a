// mnd check: every finding on a fixture of its own, the reachability rule,
// --strict, --json and the exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "mnd_fixtures.h"
#include "picture_writers.h"
#include "scratch_dir.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;
using picture_writers::bmpOf;
using picture_writers::pngOf;
const auto withColour = picture_writers::withTableColour;

// ---- fixtures ------------------------------------------------------------------

Bytes withByte(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}
Bytes resized(Bytes b, std::size_t size, std::uint8_t fill = 2) {
    b.resize(size, fill);
    return b;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

formats::Grid withCell(formats::Grid g, int c, int r, std::uint8_t kind) {
    g.at(c, r) = kind;
    return g;
}

// A wall down column `c` with `openings` of the given kinds.
formats::Grid wallDown(formats::Grid g, int c, std::initializer_list<std::pair<int, std::uint8_t>> openings) {
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) g.at(c, r) = formats::Wall;
    for (auto [r, kind] : openings) g.at(c, r) = kind;
    return g;
}

// Two walls, each passable only through one obstacle: every way to the
// goal eats 2.
formats::Grid twoObstaclesOnEveryWay() {
    return wallDown(wallDown(openMaze(), 40, {{12, formats::Obstacle}}), 42, {{12, formats::Obstacle}});
}

// The shortest way (straight along row 12) eats 2 obstacles; a longer one
// by row 3 eats only 1.
formats::Grid detourEatsFewer() {
    formats::Grid g = filledGrid(formats::Empty);
    g.at(2, 12) = formats::Player;
    g.at(79, 12) = formats::Goal;
    g = wallDown(g, 40, {{12, formats::Obstacle}, {3, formats::Empty}});
    return wallDown(g, 42, {{12, formats::Obstacle}, {3, formats::Obstacle}});
}

// The goal boxed in by walls.
formats::Grid walledOffGoal() {
    formats::Grid g = openMaze();
    g.at(78, 21) = formats::Wall;
    g.at(79, 20) = formats::Wall;
    g.at(78, 20) = formats::Wall;
    return g;
}

// A picture of an open maze with stray indexes: 0x01 on three pixels, 0x10
// on one, and filler bytes that are no pixels.
Bytes pictureWithStrays() {
    Bytes b = pictureOf(openMaze());
    for (int c : {10, 11, 12}) b[formats::pixelOffset(c, 10)] = 0x01;
    b[formats::pixelOffset(30, 15)] = 0x10;
    b[formats::PixelOffset + formats::Width] = 0x77;  // a filler byte of the first row
    return b;
}

Bytes pictureHeaderChanged(std::initializer_list<std::pair<std::size_t, std::uint32_t>> fields) {
    Bytes b = pictureOf(openMaze());
    for (auto [at, v] : fields) {
        if (at == 26 || at == 28) b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
        else put32(b, at, v);
    }
    return b;
}

// What check says of "MNDLEVEL" followed by zero bytes: the first ten
// stray cell bytes listed, the rest counted.
std::vector<std::string> zeroCellLines() {
    std::vector<std::string> out;
    const char* places[] = {"01x01", "01x02", "01x03", "01x04", "01x05", "01x06", "01x07", "01x08", "01x09", "01x10"};
    for (int i = 0; i < 10; ++i)
        out.push_back("f: error: cell byte 0 at offset " + std::to_string(8 + i) + " ([" + places[i] +
                      "]) is not a kind 1..5");
    out.push_back("f: error: 1472 more cell bytes are not a kind 1..5");
    out.push_back("f: error: no player");
    out.push_back("f: error: no goal");
    return out;
}

// ---- every finding, one fixture each --------------------------------------------

struct Finding {
    const char* name;
    Bytes bytes;
    std::vector<std::string> lines;  // what check prints for the file "f"
    int exitCode;
};

const std::vector<Finding>& findings() {
    static const std::vector<Finding> all = {
        {"LevelOk", levelOf(openMaze()), {"f: ok"}, 0},
        {"LevelShort", resized(levelOf(openMaze()), 1490), {"f: error: size is 1490 bytes, not 1491"}, 1},
        {"LevelLong", resized(levelOf(openMaze()), 1492), {"f: error: size is 1492 bytes, not 1491"}, 1},
        {"LevelEmpty", {}, {"f: error: size is 0 bytes, not 1491", "f: error: magic is not \"MNDLEVEL\"",
                            "f: error: no player", "f: error: no goal"}, 1},
        {"LevelMagic", withByte(levelOf(openMaze()), 7, 'X'), {"f: error: magic is not \"MNDLEVEL\""}, 1},
        {"LevelCellBytes", withByte(withByte(levelOf(openMaze()), 8 + 5 * 19 + 3, 0), 8 + 1480, 0x1A),
         {"f: error: cell byte 0 at offset 106 ([06x04]) is not a kind 1..5",
          "f: error: cell byte 26 at offset 1488 ([78x18]) is not a kind 1..5"}, 1},
        {"LevelOfZeros", resized(Bytes{'M', 'N', 'D', 'L', 'E', 'V', 'E', 'L'}, 1491, 0), zeroCellLines(), 1},
        {"LevelNoPlayer", levelOf(withCell(openMaze(), 2, 3, formats::Empty)), {"f: error: no player"}, 1},
        {"LevelTwoPlayers", levelOf(withCell(openMaze(), 50, 9, formats::Player)), {"f: error: 2 players, one allowed"}, 1},
        {"LevelNoGoal", levelOf(withCell(openMaze(), 79, 21, formats::Wall)), {"f: error: no goal"}, 1},
        // Pictures: each line says which kind of picture the file was read as.
        {"PictureOk", pictureOf(openMaze()), {"f: 8-bit BMP picture: ok"}, 0},
        {"PictureShort", resized(pictureOf(openMaze()), 2597), {"f: 8-bit BMP picture: error: size is 2597 bytes, not 2598"}, 1},
        // A top-down picture is no longer the fixed layout: it is decoded,
        // and shows the maze upside down.
        {"PictureTopDown", pictureHeaderChanged({{22, static_cast<std::uint32_t>(-19)}}), {"f: 8-bit BMP picture: ok"}, 0},
        {"PictureHeaderCutShort", Bytes{'B', 'M', 0, 0, 0},
         {"f: BMP of a form no decoder knows: error: size is 5 bytes, not 2598",
          "f: BMP of a form no decoder knows: error: not an 8-bit 78x19 uncompressed BMP: header cut short",
          "f: BMP of a form no decoder knows: error: no player", "f: BMP of a form no decoder knows: error: no goal"}, 1},
        {"PictureStrayIndexes", pictureWithStrays(),
         {"f: 8-bit BMP picture: error: pixel index 0x01 is none of the five: 3 pixels",
          "f: 8-bit BMP picture: error: pixel index 0x10 is none of the five: 1 pixel"}, 1},
        {"PicturePlayersAndGoal", pictureOf(withCell(withCell(openMaze(), 60, 4, formats::Player), 79, 21, formats::Empty)),
         {"f: 8-bit BMP picture: error: 2 players, one allowed", "f: 8-bit BMP picture: error: no goal"}, 1},
        // The editor goes by the index, the eye by the colour: a colour table
        // that shows a used index as another kind is warned about.  Unused
        // indexes (0xFC, 0xE0 here: no obstacle) are not.
        {"PictureReorderedColours", withColour(withColour(withColour(pictureOf(openMaze()), 0x03, {255, 255, 255}), 0xFF, {0, 0, 250}), 0xFC, {0, 0, 0}),
         {"f: 8-bit BMP picture: warning: index 0xFF is blue in this picture's colours; the editor reads it as empty "
          "(mnd normalize writes the picture as it looks)",
          "f: 8-bit BMP picture: warning: index 0x03 is white in this picture's colours; the editor reads it as the "
          "player (mnd normalize writes the picture as it looks)"}, 0},
        {"PictureOtherColoursOfTheSameKinds", withColour(pictureOf(openMaze()), 0x03, {20, 20, 200}), {"f: 8-bit BMP picture: ok"}, 0},
        {"Png", pngOf(openMaze(), {"", PNG_COLOR_TYPE_PALETTE, 8}), {"f: PNG picture: ok"}, 0},
        {"Bmp24NoGoal", bmpOf(withCell(openMaze(), 79, 21, formats::Wall), {"", 40, 24, 0}),
         {"f: 24-bit BMP picture: error: no goal"}, 1},
        // The reachability rule: warnings, which leave the exit code 0.
        {"TwoObstaclesCountOne", levelOf(twoObstaclesOnEveryWay(), 1),
         {"f: warning: reaching a goal needs 2 obstacles eaten, the level allows 1"}, 0},
        {"TwoObstaclesCountTwo", levelOf(twoObstaclesOnEveryWay(), 2), {"f: ok"}, 0},
        {"DetourEatsFewer", levelOf(detourEatsFewer(), 1), {"f: ok"}, 0},
        {"DetourCountZero", levelOf(detourEatsFewer(), 0),
         {"f: warning: reaching a goal needs 1 obstacle eaten, the level allows 0"}, 0},
        {"WalledOffGoal", levelOf(walledOffGoal(), 255), {"f: warning: no goal can be reached from the player"}, 0},
        {"PictureWalledOffGoal", pictureOf(walledOffGoal()),
         {"f: 8-bit BMP picture: warning: no goal can be reached from the player"}, 0},
        {"PictureHasNoCount", pictureOf(twoObstaclesOnEveryWay()), {"f: 8-bit BMP picture: ok"}, 0},
    };
    return all;
}

void PrintTo(const Finding& f, std::ostream* os) { *os << f.name; }

// Pictures that give no maze: no finding, but a file that cannot be read,
// as the editor's run-time error 22.
TEST(Check, PictureThatGivesNoMazeIsTroubleNotAFinding) {
    ScratchDir dir("mnd-check");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("wide.bmp", pictureHeaderChanged({{18, 80}}));
    writeFile("odd.bmp", pictureHeaderChanged({{28, 24}, {30, 1}}));
    const ChildRun run = runMnd({"check", "wide.bmp", "a.mnd", "odd.bmp"});
    EXPECT_EQ(lines(run.out), std::vector<std::string>{"a.mnd: ok"});
    EXPECT_EQ(run.err, "mnd: wide.bmp: picture is 80 x 19 pixels, a maze is 78 x 19\n"
                       "mnd: odd.bmp: compression 1 is not one a 24-bit BMP is read with\n");
    EXPECT_EQ(run.exitCode, 2);
}

class CheckFinding : public testing::TestWithParam<Finding> {};

TEST_P(CheckFinding, PrintsItsLinesAndExitCode) {
    ScratchDir dir("mnd-check");
    const Finding& f = GetParam();
    writeFile("f", f.bytes);
    const ChildRun run = runMnd({"check", "f"});
    EXPECT_EQ(lines(run.out), f.lines);
    EXPECT_EQ(run.exitCode, f.exitCode);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Files, CheckFinding, testing::ValuesIn(findings()),
                         [](const testing::TestParamInfo<Finding>& i) { return std::string(i.param.name); });

// ---- --strict, the exit codes and several files -----------------------------------

TEST(Check, StrictTurnsWarningsIntoErrors) {
    ScratchDir dir("mnd-check");
    writeFile("w.mnd", levelOf(walledOffGoal()));
    writeFile("ok.mnd", levelOf(openMaze()));
    const ChildRun run = runMnd({"check", "--strict", "ok.mnd", "w.mnd"});
    EXPECT_EQ(lines(run.out),
              (std::vector<std::string>{"ok.mnd: ok", "w.mnd: error: no goal can be reached from the player"}));
    EXPECT_EQ(run.exitCode, 1);
}

// The exit code and JSON's "ok" of a pack with only warnings, with an error
// beside them, each with and without --strict, in both forms.
struct ExitCase {
    const char* name;
    bool withError, strict, json;
    int exitCode;
};

class CheckExitCode : public testing::TestWithParam<ExitCase> {};

TEST_P(CheckExitCode, WarningsFailOnlyWithStrict) {
    ScratchDir dir("mnd-check");
    const ExitCase& c = GetParam();
    writeFile("ok.mnd", levelOf(openMaze()));
    writeFile("w.mnd", levelOf(walledOffGoal()));
    writeFile("e.mnd", levelOf(withCell(openMaze(), 2, 3, formats::Empty)));  // no player
    std::vector<std::string> args = {"check"};
    if (c.strict) args.push_back("--strict");
    if (c.json) args.push_back("--json");
    for (const char* f : {"ok.mnd", "w.mnd"}) args.push_back(f);
    if (c.withError) args.push_back("e.mnd");
    const ChildRun run = runMnd(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_EQ(run.err, "");
    if (c.json) {
        const auto all = nlohmann::json::parse(run.out);
        ASSERT_EQ(all.size(), c.withError ? 3u : 2u);
        EXPECT_EQ(all[0]["ok"], true);
        EXPECT_EQ(all[1]["ok"], !c.strict) << "the file with a warning";
        if (c.withError) {
            EXPECT_EQ(all[2]["ok"], false);
        }
    } else {
        std::vector<std::string> want = {"ok.mnd: ok", std::string("w.mnd: ") + (c.strict ? "error" : "warning") +
                                                           ": no goal can be reached from the player"};
        if (c.withError) want.push_back("e.mnd: error: no player");
        EXPECT_EQ(lines(run.out), want);
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, CheckExitCode,
                         testing::Values(ExitCase{"WarningsOnly", false, false, false, 0},
                                         ExitCase{"WarningsOnlyJson", false, false, true, 0},
                                         ExitCase{"WarningsStrict", false, true, false, 1},
                                         ExitCase{"WarningsStrictJson", false, true, true, 1},
                                         ExitCase{"WithError", true, false, false, 1},
                                         ExitCase{"WithErrorJson", true, false, true, 1},
                                         ExitCase{"WithErrorStrict", true, true, false, 1},
                                         ExitCase{"WithErrorStrictJson", true, true, true, 1}),
                         [](const testing::TestParamInfo<ExitCase>& i) { return std::string(i.param.name); });

TEST(Check, MissingFileAmongGoodOnesIsReportedAndTheOthersChecked) {
    ScratchDir dir("mnd-check");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("c.bmp", pictureOf(openMaze()));
    const ChildRun run = runMnd({"check", "a.mnd", "gone.mnd", "c.bmp"});
    EXPECT_EQ(lines(run.out), (std::vector<std::string>{"a.mnd: ok", "c.bmp: 8-bit BMP picture: ok"}));
    EXPECT_EQ(run.err, "mnd: gone.mnd: No such file or directory\n");
    EXPECT_EQ(run.exitCode, 2);
}

TEST(Check, StandardInput) {
    ScratchDir dir("mnd-check");
    const Bytes level = levelOf(twoObstaclesOnEveryWay(), 1);
    const ChildRun run = runMnd({"check", "-"}, std::string(level.begin(), level.end()));
    EXPECT_EQ(run.out, "-: warning: reaching a goal needs 2 obstacles eaten, the level allows 1\n");
    EXPECT_EQ(run.exitCode, 0);
}

// Standard input named twice is read once: both see the same file.
TEST(Check, StandardInputTwiceIsOneFile) {
    ScratchDir dir("mnd-check");
    const Bytes level = levelOf(twoObstaclesOnEveryWay(), 1);
    const ChildRun run = runMnd({"check", "-", "-"}, std::string(level.begin(), level.end()));
    const std::string line = "-: warning: reaching a goal needs 2 obstacles eaten, the level allows 1\n";
    EXPECT_EQ(run.out, line + line);
    EXPECT_EQ(run.exitCode, 0);
}

// Standard input that is the terminal is the keyboard, no file: refused at
// once, as the editor refuses it, instead of waiting for typed bytes.
TEST(Check, StandardInputOnATerminalIsRefused) {
    ScratchDir dir("mnd-check");
    const ChildRun run = runMndOnTerminal({"check", "-"});
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("mnd: -: standard input is the terminal, not a file"), std::string::npos) << run.out;
}

TEST(Check, EndlessInputIsReadOnlyUpToALimit) {
    const ChildRun run = runMnd({"check", "/dev/zero"});
    EXPECT_EQ(lines(run.out).at(0), "/dev/zero: error: size is more than 16777216 bytes, not 1491");
    EXPECT_EQ(run.exitCode, 1);
}

TEST(Check, ShippedExampleLevelAndPicturePassStrict) {
    const ChildRun run =
        runMnd({"check", "--strict", (DataDir / "wzor2.mnd").string(), (DataDir / "PROBKI" / "wzor2.bmp").string()});
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

// ---- --json ----------------------------------------------------------------------

TEST(CheckJson, OneObjectPerFileWithEveryField) {
    ScratchDir dir("mnd-check");
    writeFile("a.mnd", levelOf(detourEatsFewer(), 0));
    writeFile("b.bmp", pictureOf(walledOffGoal()));
    const ChildRun run = runMnd({"check", "--json", "a.mnd", "b.bmp"});
    EXPECT_EQ(run.exitCode, 0);  // warnings only
    const auto all = nlohmann::json::parse(run.out);
    ASSERT_EQ(all.size(), 2u);
    const auto& a = all[0];
    EXPECT_EQ(a["file"], "a.mnd");
    EXPECT_EQ(a["type"], "level");
    EXPECT_EQ(a["format"], "level");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["errors"], nlohmann::json::array());
    EXPECT_EQ(a["warnings"], nlohmann::json({"reaching a goal needs 1 obstacle eaten, the level allows 0"}));
    EXPECT_EQ(a["players"], 1);
    EXPECT_EQ(a["goals"], 1);
    EXPECT_EQ(a["obstacles"], 3);
    EXPECT_EQ(a["count"], 0);
    EXPECT_EQ(a["min_obstacles_to_goal"], 1);
    const auto& b = all[1];
    EXPECT_EQ(b["type"], "picture");
    EXPECT_EQ(b["format"], "8-bit BMP picture");
    EXPECT_TRUE(b["count"].is_null());
    EXPECT_TRUE(b["min_obstacles_to_goal"].is_null());
    EXPECT_EQ(b["warnings"], nlohmann::json({"no goal can be reached from the player"}));
    // Printed object by object, laid out as the whole array would be.
    EXPECT_EQ(run.out, nlohmann::ordered_json::parse(run.out).dump(2) + "\n");
}

TEST(CheckJson, StrictMovesWarningsToErrors) {
    ScratchDir dir("mnd-check");
    writeFile("a.mnd", levelOf(twoObstaclesOnEveryWay(), 1));
    const auto a = nlohmann::json::parse(runMnd({"check", "--json", "--strict", "a.mnd"}).out).at(0);
    EXPECT_EQ(a["errors"], nlohmann::json({"reaching a goal needs 2 obstacles eaten, the level allows 1"}));
    EXPECT_EQ(a["warnings"], nlohmann::json::array());
    EXPECT_EQ(a["min_obstacles_to_goal"], 2);
}

TEST(CheckJson, FileNameThatIsNotUtf8StillGivesValidJson) {
    ScratchDir dir("mnd-check");
    const std::string odd = "poziom\xFF\xFE\"\\.mnd";  // stray bytes, a quote and a backslash
    writeFile(odd, levelOf(openMaze()));
    const ChildRun run = runMnd({"check", "--json", odd});
    EXPECT_EQ(run.exitCode, 0);
    nlohmann::json all;
    ASSERT_NO_THROW(all = nlohmann::json::parse(run.out)) << run.out;  // the parser insists on UTF-8
    const std::string file = all.at(0).at("file");
    EXPECT_EQ(file, "poziom\xEF\xBF\xBD\xEF\xBF\xBD\"\\.mnd");  // each stray byte U+FFFD
    EXPECT_EQ(all[0]["ok"], true);
}

TEST(CheckJson, UnreadableFileIsLeftOutOfTheArray) {
    ScratchDir dir("mnd-check");
    writeFile("a.mnd", levelOf(openMaze()));
    const ChildRun run = runMnd({"check", "--json", "gone", "a.mnd"});
    EXPECT_EQ(run.exitCode, 2);
    const auto all = nlohmann::json::parse(run.out);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["file"], "a.mnd");
    const ChildRun none = runMnd({"check", "--json", "gone", "lost"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.out, "[]\n");
}

}  // namespace
