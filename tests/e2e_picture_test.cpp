// The picture jobs of the built program in a real terminal (tmux, 80 x 25),
// in a folder set up like the one `make run` uses.
#include <gtest/gtest.h>

#include <filesystem>

#include "maze/grid.h"
#include "formats/level_format.h"
#include "formats/picture_format.h"
#include "support.h"
#include "tmux_session.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A maze with every kind in it and a shape that shows if rows or columns
// were swapped.
formats::Grid sampleMaze() {
    formats::Grid g = filledGrid(formats::Empty);
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c) g.at(c, 3) = formats::Wall;
    for (int r = 3; r <= 21; r += 2) g.at(40, r) = formats::Wall;
    g.at(2, 21) = formats::Player;
    g.at(79, 21) = formats::Goal;
    g.at(10, 10) = g.at(11, 10) = formats::Obstacle;
    return g;
}

class PictureEndToEnd : public TmuxTest {
protected:
    void SetUp() override {
        TmuxTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        copyDataFile(dir.path(), "planszow.dat");
        copyDataFile(dir.path(), "PROBKI/wzor2.bmp");
    }
    ScratchDir dir;
};

TEST_F(PictureEndToEnd, EscOnTheHelpScreenEndsWithTheHelpShown) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("3");
    ASSERT_TRUE(t.waitFor("nacisnij dowolny klawisz"));
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
    std::string s = t.screen();
    EXPECT_NE(s.find("plik BMP ktory jest w katalogu PROBKI i nazywa sie wzor2.bmp"), std::string::npos) << s;
    EXPECT_NE(s.find("M E N U:"), std::string::npos) << s;
    EXPECT_EQ(t.out("display-message -t e2e -p '#{cursor_flag} #{wrap_flag}'"), "1 1\n");
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_EQ(fs::directory_iterator(dir.path() / "PROBKI")->path().filename(), "wzor2.bmp");
}

TEST_F(PictureEndToEnd, PictureImportedEditedAndSavedAsALevel) {
    writeFile(dir.path() / "rysunek.bmp", pictureOf(sampleMaze()));
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("3");
    ASSERT_TRUE(t.waitFor("nacisnij dowolny klawisz"));
    t.keys("Right");   // an extended key goes on like any other
    ASSERT_TRUE(t.waitFor("Podaj nazwe pliku BMP (z rozszerzeniem) >>"));
    t.line("rysunek.bmp");
    ASSERT_TRUE(t.waitFor("Zmiana obiektu"));
    // The imported maze is on the screen: the top row is all wall.
    std::string s = t.screen();
    EXPECT_NE(s.find(std::string("\u2588") + "K"), std::string::npos) << s;
    t.keys("Down");
    t.literal("4");
    t.keys("Enter");   // an obstacle at (2, 4)
    ASSERT_TRUE(t.waitFor("[01x02]"));
    ASSERT_TRUE(t.saveAs("zobrazka", "$0A"));
    ASSERT_EQ(t.waitExit(), 0);
    formats::Grid want = sampleMaze();
    want.at(2, 4) = formats::Obstacle;
    EXPECT_EQ(readFile(dir.path() / "zobrazka.mnd"), formats::encodeLevel(want, 10));
    EXPECT_TRUE(t.terminalRestored());
}

TEST_F(PictureEndToEnd, LevelExportedAsAPictureByteForByte) {
    writeFile(dir.path() / "poziom.mnd", formats::encodeLevel(sampleMaze(), 4));
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("4");
    ASSERT_TRUE(t.waitFor("Podaj nazwe pliku MND >>"));
    t.line("poziom.mnd");
    ASSERT_TRUE(t.waitFor("Podaj nazwe pliku BMP >>"));
    t.line("poziom.bmp");
    ASSERT_EQ(t.waitExit(), 0);
    EXPECT_EQ(readFile(dir.path() / "poziom.bmp"), pictureOf(sampleMaze()));
    // Both prompts and the typed names stay below the menu.
    std::string s = t.screen();
    EXPECT_NE(s.find("Podaj nazwe pliku MND >>poziom.mnd"), std::string::npos) << s;
    EXPECT_NE(s.find("Podaj nazwe pliku BMP >>poziom.bmp"), std::string::npos) << s;
    EXPECT_TRUE(t.terminalRestored());
}

}  // namespace
