// Names typed with Polish letters in a real UTF-8 terminal (tmux, 80 x 25,
// LC_ALL=C.UTF-8): each letter is one place on the screen, one Backspace and
// one of the eight places of a level's name, and the file on disk carries
// the name as typed, for levels saved, loaded, imported and exported.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "formats/level_format.h"
#include "support.h"
#include "tmux_session.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The names of the files in `dir` that end in `extension`, as bytes.
std::set<std::string> namesEndingIn(const fs::path& dir, const std::string& extension) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.size() >= extension.size() && n.compare(n.size() - extension.size(), extension.size(), extension) == 0)
            out.insert(n);
    }
    return out;
}

class PolishNames : public TmuxTest {
protected:
    ScratchDir dir;
};

// A new maze saved as "łąka", with a letter typed too many and taken back by
// one Backspace.
TEST_F(PolishNames, SavedUnderTheNameTypedWithBackspaceTakingOneLetter) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("1");
    ASSERT_TRUE(t.waitFor("Zmiana obiektu"));
    t.keys("Right");
    t.keys("Enter");   // a wall at (3, 3)
    ASSERT_TRUE(t.waitFor("[02x01]"));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Pod jaka nazwa zachowac labirynt"));
    t.literal("łąkaś");
    ASSERT_TRUE(t.waitFor(">>łąkaś\n"));
    t.keys("BSpace");
    ASSERT_TRUE(t.waitFor(">>łąka\n"));
    EXPECT_EQ(t.cursor(), "6,1,1\n") << "the edit point right behind the fourth letter";
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Ile przeszkod mozna zjesc ?? >>"));
    t.line("3");
    ASSERT_EQ(t.waitExit(), 0);
    EXPECT_EQ(namesEndingIn(dir.path(), ".mnd"), (std::set<std::string>{"\xc5\x82\xc4\x85ka.mnd"}));
    formats::Grid want = filledGrid(formats::Empty);
    want.at(3, 3) = formats::Wall;
    EXPECT_EQ(readFile(dir.path() / "łąka.mnd"), formats::encodeLevel(want, 3));
    EXPECT_NE(t.screen().find(">>łąka\n"), std::string::npos) << t.screen();
}

// Eight two-byte letters are a whole name; a ninth shows while typed and is
// cut off whole.
TEST_F(PolishNames, EightTwoByteLettersFillTheEightPlaces) {
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("1");
    ASSERT_TRUE(t.waitFor("Zmiana obiektu"));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Pod jaka nazwa zachowac labirynt"));
    t.literal("żółćąęńśź");
    ASSERT_TRUE(t.waitFor(">>żółćąęńśź\n"));
    EXPECT_EQ(t.cursor(), "11,1,1\n") << "nine letters take nine places";
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Ile przeszkod"));
    t.line("0");
    ASSERT_EQ(t.waitExit(), 0);
    EXPECT_EQ(namesEndingIn(dir.path(), ".mnd"), (std::set<std::string>{"żółćąęńś.mnd"}));
    EXPECT_EQ(readFile(dir.path() / "żółćąęńś.mnd").size(), formats::LevelFileSize);
}

// Menu choice 2 opens the file named by the letters typed, and the save
// goes back into it.
TEST_F(PolishNames, LoadedByItsNameAndSavedBack) {
    const formats::Grid grid = randomGrid(11);
    writeFile(dir.path() / "żółw.mnd", formats::encodeLevel(grid, 1));
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("2");
    ASSERT_TRUE(t.waitFor("max 8 znakow) >>"));
    t.literal("żółwx");
    t.keys("BSpace");
    ASSERT_TRUE(t.waitFor("max 8 znakow) >>żółw\n"));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Zmiana obiektu"));
    ASSERT_TRUE(t.saveAs("", "44"));
    ASSERT_EQ(t.waitExit(), 0);
    EXPECT_EQ(readFile(dir.path() / "żółw.mnd"), formats::encodeLevel(grid, 44));
    EXPECT_EQ(namesEndingIn(dir.path(), ".mnd"), (std::set<std::string>{"żółw.mnd"}));
}

// Menu choice 3 reads the picture of that name; the level is saved under
// another Polish name.
TEST_F(PolishNames, ImportedFromAPictureOfThatName) {
    const formats::Grid grid = randomGrid(12);
    writeFile(dir.path() / "mapa_łąki.bmp", pictureOf(grid));
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("3");
    ASSERT_TRUE(t.waitFor("nacisnij dowolny klawisz"));
    t.literal("ż");   // one key: on to the prompt, nothing typed into the name
    ASSERT_TRUE(t.waitFor("Podaj nazwe pliku BMP (z rozszerzeniem) >>"));
    t.literal("mapa_łąki.bmp");
    ASSERT_TRUE(t.waitFor(">>mapa_łąki.bmp\n"));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Zmiana obiektu"));
    ASSERT_TRUE(t.saveAs("łąki", "2"));
    ASSERT_EQ(t.waitExit(), 0);
    EXPECT_EQ(readFile(dir.path() / "łąki.mnd"), formats::encodeLevel(grid, 2));
}

// Menu choice 4: both names with Polish letters, both shown as typed.
TEST_F(PolishNames, ExportedUnderPolishNames) {
    copyDataFile(dir.path(), "planszow.dat");
    const formats::Grid grid = randomGrid(13);
    writeFile(dir.path() / "góra.mnd", formats::encodeLevel(grid, 0));
    TmuxSession t(dir.path(), ProgramPath);
    ASSERT_TRUE(t.toMenu());
    t.literal("4");
    ASSERT_TRUE(t.waitFor("Podaj nazwe pliku MND >>"));
    t.line("góra.mnd");
    ASSERT_TRUE(t.waitFor("Podaj nazwe pliku BMP >>"));
    t.line("góra_źródło.bmp");
    ASSERT_EQ(t.waitExit(), 0);
    EXPECT_EQ(readFile(dir.path() / "góra_źródło.bmp"), pictureOf(grid));
    const std::string s = t.screen();
    EXPECT_NE(s.find("Podaj nazwe pliku MND >>góra.mnd\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Podaj nazwe pliku BMP >>góra_źródło.bmp\n"), std::string::npos) << s;
    EXPECT_TRUE(t.terminalRestored());
}

}  // namespace
