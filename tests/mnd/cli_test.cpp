// The command line of mnd: help and version, usage errors with exit code 2,
// and show, on a terminal and off one.
#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <initializer_list>

#include "mnd_fixtures.h"
#include "pty_steps.h"
#include "scratch_dir.h"
#include "vt_screen.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;
using testing_support::VtScreen;

TEST(Cli, HelpAndVersionExitZero) {
    const ChildRun help = runMnd({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"check", "show", "text", "from-text", "to-bmp", "from-bmp", "png"})
        EXPECT_NE(help.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    const ChildRun version = runMnd({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "mnd " MND_VERSION "\n");
    // Asked after a command, or by its short name, the same answer.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-V"}, {"check", "--version"}, {"png", "-V"}, {"to-bmp", "--version", "a.mnd"}}) {
        const ChildRun again = runMnd(args);
        EXPECT_EQ(again.exitCode, 0) << args.front();
        EXPECT_EQ(again.out, version.out) << args.front();
    }
    EXPECT_EQ(runMnd({"-h"}).out, help.out);
}

// A command's help: its usage line as the manual page writes it, its options
// with their short names and value names, no type labels of the parser.
TEST(Cli, CommandHelpIsTheSynopsis) {
    const ChildRun png = runMnd({"png", "-h"});
    EXPECT_EQ(png.exitCode, 0);
    const std::vector<std::string> ls = lines(png.out);
    ASSERT_GE(ls.size(), 2u) << png.out;
    EXPECT_EQ(ls[1], "Usage: mnd png [--scale N] [--output PNG | --dir DIR] [--sheet PNG] [--per-sheet N] FILE...");
    for (const char* option : {"  -s, --scale N ", "  -o, --output PNG ", "  -d, --dir DIR ", "      --sheet PNG ",
                               "  -h, --help ", "  FILE... "})
        EXPECT_NE(png.out.find(option), std::string::npos) << option << " in\n" << png.out;
    for (const char* command : {"check", "show", "text", "from-text", "to-bmp", "from-bmp", "png"}) {
        const std::string text = runMnd({command, "--help"}).out;
        for (const char* label : {"TEXT ...", "output TEXT", "dir TEXT", "sheet TEXT", "template TEXT", "count TEXT",
                                  "INT", "REQUIRED", "Excludes", "[OPTIONS]", "Positionals"})
            EXPECT_EQ(text.find(label), std::string::npos) << label << " in mnd " << command << " --help:\n" << text;
    }
}

// Each usage mistake: the first line says what is wrong, the second where to
// read more; exit code 2, nothing written.
struct Mistake {
    const char* name;
    std::vector<std::string> args;
    const char* firstLine;
    const char* helpFor;  // the command whose --help the second line names
};

class UsageMistake : public testing::TestWithParam<Mistake> {};

TEST_P(UsageMistake, SaysWhatIsWrongAndExitsTwo) {
    ScratchDir dir("mnd-cli");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("b.mnd", levelOf(openMaze()));
    const Mistake& m = GetParam();
    const ChildRun run = runMnd(m.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string(m.firstLine) + "\nTry '" + m.helpFor + " --help' for more information.\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.mnd", "b.mnd"}));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageMistake,
    testing::Values(
        Mistake{"NoCommand", {}, "mnd: missing command", "mnd"},
        Mistake{"UnknownCommand", {"frob"}, "mnd: unknown command 'frob'", "mnd"},
        Mistake{"UnknownCommandWithFile", {"frobnicate", "a.mnd"}, "mnd: unknown command 'frobnicate'", "mnd"},
        Mistake{"UnknownOption", {"--bogus"}, "mnd: unknown option '--bogus'", "mnd"},
        Mistake{"UnknownShortOption", {"-x", "check", "a.mnd"}, "mnd: unknown option '-x'", "mnd"},
        Mistake{"UnknownOptionOfACommand", {"check", "--colour", "a.mnd"}, "mnd: unknown option '--colour'", "mnd check"},
        Mistake{"OptionOfAnotherCommand", {"text", "--dir", "x", "a.mnd"}, "mnd: unknown option '--dir'", "mnd text"},
        Mistake{"MissingFile", {"check"}, "mnd: missing FILE", "mnd check"},
        Mistake{"MissingLevel", {"to-bmp", "-d", "."}, "mnd: missing LEVEL", "mnd to-bmp"},
        Mistake{"OneLevelOnly", {"text", "a.mnd", "b.mnd"}, "mnd: unexpected argument 'b.mnd'", "mnd text"},
        Mistake{"OneLevelOnlyAfterDashes", {"text", "--", "a.mnd", "b.mnd"}, "mnd: unexpected argument 'b.mnd'",
                "mnd text"},
        Mistake{"OutputNamesOneFile", {"to-bmp", "--output", "x.bmp", "a.mnd", "b.mnd"},
                "mnd: --output takes exactly one input file; use --dir for several", "mnd to-bmp"},
        Mistake{"OutputAndDir", {"to-bmp", "-o", "x.bmp", "-d", ".", "a.mnd"},
                "mnd: --output and --dir cannot be given together", "mnd to-bmp"},
        Mistake{"ValueMissing", {"from-bmp", "a.mnd", "--count"}, "mnd: option '--count' needs a value", "mnd from-bmp"},
        Mistake{"ScaleNotANumber", {"png", "-s", "x", "a.mnd"},
                "mnd: option '--scale' takes a whole number from 1 to 64, not 'x'", "mnd png"},
        Mistake{"ScaleTooLarge", {"png", "--scale=65", "a.mnd"},
                "mnd: option '--scale' takes a whole number from 1 to 64, not '65'", "mnd png"},
        Mistake{"ScaleZero", {"png", "--scale", "0", "a.mnd"},
                "mnd: option '--scale' takes a whole number from 1 to 64, not '0'", "mnd png"},
        Mistake{"ScaleEmptyAfterEquals", {"png", "--scale=", "a.mnd"},
                "mnd: option '--scale' takes a whole number from 1 to 64, not ''", "mnd png"}),
    [](const testing::TestParamInfo<Mistake>& i) { return std::string(i.param.name); });

// The short options do what the long ones do; "--" ends the options.
TEST(Cli, ShortOptionsAndTheEndOfOptions) {
    ScratchDir dir("mnd-cli");
    writeFile("a.mnd", levelOf(openMaze()));
    writeFile("-b.mnd", levelOf(randomGrid(7)));
    ASSERT_EQ(runMnd({"to-bmp", "--output", "long.bmp", "a.mnd"}).exitCode, 0);
    ASSERT_EQ(runMnd({"to-bmp", "-o", "short.bmp", "a.mnd"}).exitCode, 0);
    EXPECT_EQ(readFile("short.bmp"), readFile("long.bmp"));
    fs::create_directory("out");
    ASSERT_EQ(runMnd({"to-bmp", "-d", "out", "a.mnd"}).exitCode, 0);
    EXPECT_EQ(readFile("out/a.bmp"), readFile("long.bmp"));
    ASSERT_EQ(runMnd({"png", "--scale", "2", "--output", "long.png", "a.mnd"}).exitCode, 0);
    ASSERT_EQ(runMnd({"png", "-s", "2", "-o", "short.png", "a.mnd"}).exitCode, 0);
    EXPECT_EQ(readFile("short.png"), readFile("long.png"));
    const ChildRun dashed = runMnd({"text", "--", "-b.mnd"});
    EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
    EXPECT_EQ(dashed.out, runMnd({"text", "./-b.mnd"}).out);
}

// An empty maze but for `kinds` along its top row from the left.
formats::Grid topRow(std::initializer_list<std::uint8_t> kinds) {
    formats::Grid g = filledGrid(formats::Empty);
    int column = formats::FirstColumn;
    for (std::uint8_t kind : kinds) g.at(column++, formats::FirstRow) = kind;
    return g;
}

TEST(Show, OffATerminalTheTextFormUnderTheName) {
    ScratchDir dir("mnd-cli");
    writeFile("a.mnd", levelOf(openMaze(), 5));
    writeFile("b.bmp", pictureOf(randomGrid(2)));
    const ChildRun run = runMnd({"show", "a.mnd", "b.bmp"});
    EXPECT_EQ(run.exitCode, 0);
    const std::string a = runMnd({"text", "a.mnd"}).out, b = runMnd({"text", "b.bmp"}).out;
    EXPECT_EQ(run.out, "a.mnd\n" + a + "\nb.bmp\n" + b);
    EXPECT_EQ(a.rfind("count 5\n", 0), 0u);
}

TEST(Show, OnATerminalTheEditorsGlyphsAndColours) {
    ScratchDir dir("mnd-cli");
    writeFile("a.mnd", levelOf(topRow({formats::Wall, formats::Player, formats::Obstacle, formats::Goal, formats::Wall})));
    const ChildRun run = runMndOnTerminal({"show", "a.mnd", "gone"});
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

// A UTF-8 locale name that is not installed here.
std::string uninstalledUtf8Locale() {
    for (const char* name : {"pl_PL.UTF-8", "xx_NOWHERE.UTF-8"}) {
        if (locale_t l = ::newlocale(LC_CTYPE_MASK, name, nullptr)) {
            ::freelocale(l);
            continue;
        }
        return name;
    }
    return {};
}

bool hasByteAbove127(const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The terminal's encoding is read from the locale by one rule in both
// programs: in the C locale plain ASCII with walls as blanks in reverse
// video, under the name of a UTF-8 locale (installed or not) full blocks in
// UTF-8 and never a raw code page 437 byte.  mnd show's walls look as the
// editor's frame does in the same locale.
TEST(Show, WallsLookAsInTheEditorInTheSameLocale) {
    const std::string utf8Name = uninstalledUtf8Locale();
    ASSERT_FALSE(utf8Name.empty());
    struct Case {
        std::string setting;
        bool utf8;
    };
    const Case cases[] = {{"LC_ALL=C", false}, {"LANG=" + utf8Name, true}};
    const std::string block = "\xE2\x96\x88";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.setting);
        ScratchDir dir("mnd-cli");
        writeFile("a.mnd", levelOf(topRow({formats::Wall, formats::Player, formats::Wall, formats::Wall, formats::Obstacle})));

        const ChildRun run = runMndOnTerminal({"show", "a.mnd"}, {k.setting});
        ASSERT_EQ(run.exitCode, 0) << run.out;
        testing_support::PtyOptions options;
        options.locale = {k.setting};
        testing_support::PtySession editor(dir.path(), PLANSZOWNIK_BINARY, options);
        ASSERT_TRUE(testing_support::toEditor(editor));
        const std::string editorOut = editor.output();

        for (const std::string* out : {&run.out, &editorOut}) {
            if (k.utf8) {
                EXPECT_NE(out->find(block), std::string::npos);
                EXPECT_EQ(out->find('\xDB'), std::string::npos);
            } else {
                EXPECT_FALSE(hasByteAbove127(*out));
            }
        }

        VtScreen shown, editorScreen;
        shown.feed(run.out);
        editorScreen.feed(editorOut);
        EXPECT_EQ(shown.errors(), "");
        // Row 1 holds the file name; row 2 is maze row 3, from column 2 on.
        const VtScreen::Cell frame = editorScreen.at(1, 2);
        EXPECT_EQ(frame.glyph, k.utf8 ? U'\u2588' : U' ');
        EXPECT_EQ(frame.reverse, !k.utf8);
        EXPECT_EQ(frame.fg, formats::Grey);
        for (int column : {1, 3, 4}) {
            const VtScreen::Cell wall = shown.at(column, 2);
            EXPECT_EQ(wall.glyph, frame.glyph) << column;
            EXPECT_EQ(wall.fg, frame.fg) << column;
            EXPECT_EQ(wall.bg, frame.bg) << column;
            EXPECT_EQ(wall.reverse, frame.reverse) << column;
        }
        // Whatever follows a wall is out of reverse video again: the player,
        // the obstacle and the blanks of empty cells.
        EXPECT_EQ(shown.text(1, 2, 7), (k.utf8 ? block + "o" + block + block : std::string(" o  ")) + ".  ");
        for (int column : {2, 5, 6, 78}) EXPECT_FALSE(shown.at(column, 2).reverse) << column;
    }
}

}  // namespace
