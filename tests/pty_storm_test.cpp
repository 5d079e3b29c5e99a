// Key storms through a real pseudo-terminal: random bytes with whole escape
// sequences (cursor keys in both modes, function keys, unknown CSI, OSC
// strings, mouse reports) and UTF-8 mixed in, fed in chunks into the editor,
// the save dialogue's name line, the import's help screen and the menu.  The
// program must never hang or crash, never move the cursor off the 80 x 25
// screen, and end up where the same input leads when the program runs
// in-process on the same bytes through the same decoder (in the editor the
// mouse reports among them draw).
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <regex>

#include "terminal/keys.h"
#include "maze/grid.h"
#include "formats/level_format.h"
#include "formats/utf8.h"
#include "pty_session.h"
#include "pty_steps.h"
#include "support.h"
#include "vt_screen.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Whole sequences a terminal may send; none of them is a bare ESC.
const std::vector<std::string> Sequences = {
    "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",                  // cursor keys, normal mode
    "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",                  // cursor keys, application mode
    "\x1b[1;5A", "\x1b[1;2D", "\x1b[1;3C",                   // with modifiers
    "\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS",                  // F1..F4
    "\x1b[15~", "\x1b[17~", "\x1b[24~", "\x1b[[A", "\x1b[2~", "\x1b[3~", "\x1b[H", "\x1b[F",
    "\x1b[99z", "\x1b[?1;2c", "\x1b[12;40R", "\x1b[200~", "\x1b[201~", "\x1b[I", "\x1b[O",   // no key
    "\x1b]0;tytul\x07", "\x1b]11;rgb:0000/0000/0000\x1b\\",  // OSC strings
    "\x1b[<0;12;7M", "\x1b[<0;12;7m", "\x1b[<64;1;1M",       // SGR mouse reports
};
const std::vector<std::string> Utf8 = {"\xc5\xbc", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc3\xb3"};

// Bytes no storm may hold bare: ESC (it would end editing or start a
// sequence of its own) and those in `alsoBanned`.
struct StormShape {
    std::size_t size;
    std::string alsoBanned;   // e.g. CR for a line that must not end
};

std::vector<std::string> stormTokens(std::uint32_t seed, const StormShape& shape) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    std::size_t total = 0;
    while (total < shape.size) {
        std::string t;
        unsigned pick = rng() % 10;
        if (pick < 6) {
            unsigned char b;
            do b = static_cast<unsigned char>(rng() % 256);
            while (b == 0x1b || shape.alsoBanned.find(static_cast<char>(b)) != std::string::npos);
            t.assign(1, static_cast<char>(b));
        } else if (pick < 9) {
            t = Sequences[rng() % Sequences.size()];
        } else if (rng() % 2) {
            t = Utf8[rng() % Utf8.size()];
        } else {
            // An X10 mouse report: ESC [ M and three printable bytes.
            t = "\x1b[M";
            for (int i = 0; i < 3; ++i) t.push_back(static_cast<char>(32 + rng() % 95));
        }
        total += t.size();
        out.push_back(std::move(t));
    }
    return out;
}

std::string joined(const std::vector<std::string>& tokens) {
    std::string s;
    for (const auto& t : tokens) s += t;
    return s;
}

// Feed the tokens in chunks of whole tokens (random sizes up to 512 bytes),
// each written only when the input queue has room for all of it.
bool feed(PtySession& s, const std::vector<std::string>& tokens, std::uint32_t seed, Clock::time_point deadline) {
    std::mt19937 rng(seed ^ 0x5eed);
    std::size_t i = 0;
    while (i < tokens.size()) {
        std::size_t want = 1 + rng() % 512;
        std::string chunk;
        while (i < tokens.size() && (chunk.empty() || chunk.size() + tokens[i].size() <= want)) chunk += tokens[i++];
        int left = static_cast<int>(std::chrono::duration_cast<Ms>(deadline - Clock::now()).count());
        if (left <= 0 || !s.write(chunk, left, true)) return false;
    }
    return true;
}

// The key codes the program's decoder makes of `bytes` (no time-outs), in
// the UTF-8 terminal the sessions run in.
Bytes decoded(const std::string& bytes) {
    terminal::KeyDecoder d(true);
    std::vector<std::uint8_t> out;
    d.feed(bytes, out);
    return out;
}

// Keys in a code stream: an extended key (0 and its scan code) counts once.
int keyCount(const Bytes& codes) {
    int n = 0;
    for (std::size_t i = 0; i < codes.size(); ++i, ++n)
        if (codes[i] == 0) ++i;
    return n;
}

::testing::AssertionResult stayedOnScreen(const std::string& output) {
    VtScreen vt;
    vt.feed(output);
    if (vt.cursorMoves() == 0) return ::testing::AssertionFailure() << "no cursor moves seen";
    if (!vt.outOfRange().empty()) return ::testing::AssertionFailure() << vt.outOfRange().front();
    return ::testing::AssertionSuccess();
}

std::map<std::string, Bytes> levelFiles(const fs::path& dir) {
    std::map<std::string, Bytes> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".mnd") out[e.path().filename().string()] = readFile(e.path());
    return out;
}

class PtyStorm : public ::testing::TestWithParam<std::uint32_t> {};

// 100,000 bytes into the editor, then ESC, a name and a count.
TEST_P(PtyStorm, EditorSurvivesAndSavesAValidMaze) {
    const std::uint32_t seed = GetParam();
    auto tokens = stormTokens(seed, {100000, ""});
    const std::string storm = joined(tokens);
    const std::string closeView = "\x1b[A";   // closes the code view if the storm left it open

    ScratchDir ptyDir;
    PtySession s(ptyDir.path(), ProgramPath);
    ASSERT_TRUE(toMenu(s));
    std::size_t beforeEditor = s.outputSize();
    ASSERT_TRUE(reach(s, "1", "Zmiana obiektu"));
    const std::size_t fullPaint = s.outputSize() - beforeEditor;

    const auto start = Clock::now();
    const std::size_t beforeStorm = s.outputSize();
    ASSERT_TRUE(feed(s, tokens, seed, start + std::chrono::seconds(60))) << "the program stopped taking keys";
    ASSERT_TRUE(s.write(closeView));
    ASSERT_TRUE(s.drained(20000));
    ASSERT_TRUE(s.waitQuiet(100, 20000));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t stormOutput = s.outputSize() - beforeStorm;
    std::cout << "[ storm    ] seed " << seed << ": " << storm.size() << " bytes in, " << stormOutput
              << " bytes out in " << seconds << " s; a full editor paint is " << fullPaint << " bytes, so "
              << static_cast<double>(stormOutput) / static_cast<double>(fullPaint) << " screens' worth, "
              << 1000.0 * static_cast<double>(stormOutput) / static_cast<double>(storm.size())
              << " bytes out per 1000 in\n";

    // The position display after the storm, as the terminal shows it.
    VtScreen vt;
    vt.feed(s.output());
    const std::string display = vt.text(74, 24, 7);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(display, m, std::regex(R"(\[(\d\d)x(\d\d)\])"))) << display;
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_LE(std::stoi(m[1]), 78);
    EXPECT_GE(std::stoi(m[2]), 1);
    EXPECT_LE(std::stoi(m[2]), 19);

    ASSERT_TRUE(reach(s, "\x1b", "Pod jaka nazwa"));
    ASSERT_TRUE(reach(s, "burza\r", "Ile przeszkod"));
    s.write("9\r");
    ChildEnd end = s.waitEnd(5000);
    EXPECT_TRUE(end.exited(0)) << end.describe();
    EXPECT_TRUE(stayedOnScreen(s.output()));

    Bytes saved = readFile(ptyDir.path() / "burza.mnd");
    ASSERT_EQ(saved.size(), formats::LevelFileSize);
    EXPECT_EQ(saved.back(), 9);
    int players = 0;
    for (std::size_t i = formats::LevelCellsOffset; i < formats::LevelFileSize - 1; ++i) {
        ASSERT_TRUE(saved[i] >= 1 && saved[i] <= 5) << "byte " << i << " is " << int(saved[i]);
        players += saved[i] == formats::Player;
    }
    EXPECT_LE(players, 1);

    // The same bytes in-process, through the same decoder (mouse reports act
    // in the editor there too), give the same display and the same file.
    ScratchDir inDir;
    testing_support::ProgramRun run;
    const Bytes tail = Bytes{Escape} + text("burza\r9\r");
    std::string inDisplay;
    run.backend.onKey = [&](const console::Screen& screen) {
        if (run.backend.keysLeft() == tail.size()) inDisplay = rowText(screen, 24).substr(73, 7);
    };
    run.backend.typeUtf8(true);
    run.backend.add(text(" 1"));
    run.backend.addBytes(storm + closeView);
    runScript(run, tail);
    EXPECT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(inDisplay, display);
    EXPECT_EQ(readFile(inDir.path() / "burza.mnd"), saved) << "the terminal run and the in-process run differ";
}

INSTANTIATE_TEST_SUITE_P(PtyStormSeeds, PtyStorm, ::testing::Values(1u, 20240607u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

class PtyStormScreens : public ::testing::Test {
protected:
    ScratchDir dir;
};

// 20,000 bytes into the name line of the save dialogue (no CR, no slash), then
// CR: the level is saved under the name those keys type.
TEST_F(PtyStormScreens, SaveDialogueNameLine) {
    auto tokens = stormTokens(77, {20000, "\r/"});
    const std::string storm = joined(tokens);
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toMenu(s));
    ASSERT_TRUE(reach(s, "1", "Zmiana obiektu"));
    ASSERT_TRUE(reach(s, "\r\x1b", "Pod jaka nazwa"));
    ASSERT_TRUE(feed(s, tokens, 77, Clock::now() + std::chrono::seconds(30)));
    ASSERT_TRUE(s.drained());
    ASSERT_TRUE(reach(s, "\r", "Ile przeszkod"));
    s.write("1\r");
    ChildEnd end = s.waitEnd(5000);
    EXPECT_TRUE(end.exited(0)) << end.describe();
    EXPECT_TRUE(stayedOnScreen(s.output()));

    auto files = levelFiles(dir.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files.begin()->first;
    EXPECT_LE(formats::utf8Length(name), 12u);
    EXPECT_EQ(files.begin()->second.size(), formats::LevelFileSize);

    // The same keys in-process choose the same name.
    ScratchDir inDir;
    testing_support::ProgramRun run;
    run.backend.typeUtf8(true);
    run.backend.add(text(" 1\r") + Bytes{Escape});
    run.backend.addBytes(storm);
    runScript(run, text("\r1\r"));
    EXPECT_EQ(run.outcome.exitCode, 0);
    auto inFiles = levelFiles(inDir.path());
    ASSERT_EQ(inFiles.size(), 1u);
    EXPECT_EQ(inFiles.begin()->first, name);
    EXPECT_EQ(inFiles.begin()->second, files.begin()->second);
}

// The import's help screen: sequences that name no key change nothing; one
// key goes on to the name prompt, where a storm is typed and CR opens a file
// of that name, which does not exist.
TEST_F(PtyStormScreens, ImportHelpScreenAndNamePrompt) {
    const std::string noKeys = "\x1b[99z\x1b[?1;2c\x1b]0;tytul\x07\x1b[<0;12;7M\x1b[M !!\x1b[I\x1b[O\x1b[200~\x1b[201~"
                               "\x1b]11;rgb:0/0/0\x1b\\\x1b[12;40R";
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toMenu(s));
    ASSERT_TRUE(reach(s, "3", "Aby anulowac"));
    ASSERT_TRUE(decoded(noKeys).empty());
    std::size_t at = s.outputSize();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(s.write(noKeys, 5000, true));
    ASSERT_TRUE(s.drained());
    s.waitQuiet(150);
    EXPECT_EQ(s.output().find("Podaj nazwe pliku BMP", at), std::string::npos) << "a non-key went on";
    ASSERT_TRUE(reach(s, "\x1b[15~", "Podaj nazwe pliku BMP"));   // F5 goes on

    auto tokens = stormTokens(5, {5000, "\r/"});
    ASSERT_TRUE(feed(s, tokens, 5, Clock::now() + std::chrono::seconds(20)));
    s.write("x\r");   // never an empty name (that would read the picture from standard input)
    ChildEnd end = s.waitEnd(5000);
    // The same keys in-process open the same name: no such file, or (when
    // the 254 characters kept take more than 255 bytes in UTF-8) a name too
    // long for the file system.
    ScratchDir inDir;
    testing_support::ProgramRun run;
    run.backend.typeUtf8(true);
    run.backend.add(text(" 3"));
    run.backend.addBytes("\x1b[15~" + joined(tokens));
    runScript(run, text("x\r"));
    const int code = run.outcome.exitCode;
    EXPECT_TRUE(code == 2 || code == ENAMETOOLONG) << code;
    EXPECT_TRUE(end.exited(code)) << end.describe();
    EXPECT_TRUE(reported(dir.path(), code));
    EXPECT_TRUE(stayedOnScreen(s.output()));
    EXPECT_TRUE(levelFiles(dir.path()).empty());
}

// The menu beeps 200 ms for each invalid key, so the storm is short: 20
// tokens with no digit 0..4.  Each key beeps once; "0" still ends the run.
TEST_F(PtyStormScreens, MenuBeepsForEveryInvalidKeyAndStillAnswers) {
    std::mt19937 rng(3);
    const std::string plain = "56789aqzOo ]\r\t\x7f";
    std::string storm;
    for (int i = 0; i < 20; ++i) {
        if (rng() % 2) storm += plain[rng() % plain.size()];
        else storm += Sequences[rng() % 23];   // only sequences that are keys
    }
    storm += "\xc5\xbc";   // one UTF-8 character: one key
    const int keys = keyCount(decoded(storm));
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toMenu(s));
    std::size_t at = s.outputSize();
    ASSERT_TRUE(s.write(storm, 5000, true));
    ASSERT_TRUE(s.drained(20000));
    ASSERT_TRUE(s.waitQuiet(300, 20000));
    VtScreen vt;
    vt.feed(s.output().substr(at));
    EXPECT_EQ(vt.bells(), keys);
    s.write("0");
    ChildEnd end = s.waitEnd(5000);
    EXPECT_TRUE(end.exited(0)) << end.describe();
    EXPECT_TRUE(stayedOnScreen(s.output()));
    EXPECT_TRUE(levelFiles(dir.path()).empty());
}

}  // namespace
