// The command line of mnd: help and version, usage errors with exit code 2,
// and show, on a terminal and off one.
#include <gtest/gtest.h>

#include "mnd_fixtures.h"
#include "scratch_dir.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;

TEST(Cli, HelpAndVersionExitZero) {
    const MndRun help = runMnd({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"check", "show", "text", "from-text", "to-bmp", "from-bmp", "png"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    const MndRun version = runMnd({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("mnd ", 0), 0u) << version.out;
    const MndRun commandHelp = runMnd({"png", "--help"});
    EXPECT_EQ(commandHelp.exitCode, 0);
    EXPECT_NE(commandHelp.out.find("--sheet"), std::string::npos);
}

TEST(Cli, UsageErrorsExitTwo) {
    ScratchDir dir("mnd-cli");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("b.mnd", levelOf(openMaze()));
    const std::vector<std::vector<std::string>> cases = {
        {},                                              // no command
        {"frobnicate", "a.mnd"},                         // no such command
        {"check"},                                       // no file
        {"check", "--colour", "a.mnd"},                  // no such option
        {"text", "a.mnd", "b.mnd"},                      // one level only
        {"to-bmp", "--output", "x.bmp", "a.mnd", "b.mnd"},  // --output names one file
        {"to-bmp", "--output", "x.bmp", "--dir", ".", "a.mnd"},
        {"from-bmp", "--count"},                         // the option without its value
    };
    for (const auto& args : cases) {
        const MndRun run = runMnd(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(run.exitCode, 2) << shown;
        EXPECT_FALSE(run.err.empty()) << shown;
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.mnd", "b.mnd"}));
}

TEST(Show, OffATerminalTheTextFormUnderTheName) {
    ScratchDir dir("mnd-cli");
    writeFile("a.mnd", levelOf(openMaze(), 5));
    writeFile("b.bmp", pictureOf(randomGrid(2)));
    const MndRun run = runMnd({"show", "a.mnd", "b.bmp"});
    EXPECT_EQ(run.exitCode, 0);
    const std::string a = runMnd({"text", "a.mnd"}).out, b = runMnd({"text", "b.bmp"}).out;
    EXPECT_EQ(run.out, "a.mnd\n" + a + "\nb.bmp\n" + b);
    EXPECT_EQ(a.rfind("count 5\n", 0), 0u);
}

TEST(Show, OnATerminalTheEditorsGlyphsAndColours) {
    ScratchDir dir("mnd-cli");
    formats::Grid g = filledGrid(formats::Empty);
    g.at(2, 3) = formats::Wall;
    g.at(3, 3) = formats::Player;
    g.at(4, 3) = formats::Obstacle;
    g.at(5, 3) = formats::Goal;
    g.at(6, 3) = formats::Wall;
    writeFile("a.mnd", levelOf(g));
    const MndRun run = runMndOnTerminal({"show", "a.mnd", "gone"});
    EXPECT_EQ(run.exitCode, 2);
    const std::vector<std::string> ls = lines(run.out);
    ASSERT_GE(ls.size(), 21u) << run.out;
    EXPECT_EQ(ls[0], "a.mnd\r");
    // Light grey full block, light blue "o", yellow ".", light red "M" on
    // black; a blank for empty cells.
    EXPECT_EQ(ls[1], "\x1b[0;40m\x1b[37m\xE2\x96\x88\x1b[94mo\x1b[93m.\x1b[91mM\x1b[37m\xE2\x96\x88" +
                         std::string(73, ' ') + "\x1b[0m\r");
    EXPECT_EQ(ls[2], "\x1b[0;40m" + std::string(78, ' ') + "\x1b[0m\r");
    EXPECT_NE(run.out.find("mnd: gone: No such file or directory"), std::string::npos);
}

}  // namespace
