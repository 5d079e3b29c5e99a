#include "editor/screen.h"

#include <string_view>

#include "console/console.h"
#include "console/waits.h"
#include "formats/colours.h"
#include "formats/kind_look.h"
#include "maze/grid.h"

namespace editor {

std::uint8_t wallGlyph = formats::KindLooks[formats::Wall].glyph;

namespace {
using namespace console;
using namespace formats;

struct Run {
    const char* text;
    int colour;
};

// Row 25 from column 5: the legend of object kinds.  Each entry is a digit
// run (yellow, the digit last) followed by the name run.
constexpr int LegendStartColumn = 5;
constexpr Run Legend[] = {
    {"Zmiana obiektu: ", LightBlue}, {"1", Yellow}, {"-sciana ", Grey},
    {" 2", Yellow}, {"-puste pole  ", Grey}, {"3", Yellow}, {"-ludek   ", Grey},
    {"4", Yellow}, {"-przeszkoda  ", Grey}, {"5", Yellow}, {"-meta", Grey},
};

// Row 24 from column 17: the key help.
constexpr Run KeyHelp[] = {
    {"Enter", Yellow}, {" lub ", Grey}, {"spacja", Yellow},
    {" - postaw obiekt    ", Grey}, {"ESC", Yellow}, {"-koniec", Grey},
};

// Legend place of each kind's digit, by kind code 1..5.
constexpr int LegendColumn[] = {0, 21, 31, 45, 55, 69};
constexpr int LegendRow = 25;

// How each kind is drawn, by kind code: its look, with colour 0 for none
// set (the blank of Empty takes the colour in force) and the wall's glyph
// taken from wallGlyph when the table is used.
struct Glyph {
    std::uint8_t ch;
    std::uint8_t colour;
};
constexpr Glyph glyphOf(const KindLook& look) {
    return {look.glyph, static_cast<std::uint8_t>(look.colour == ColourInForce ? 0 : look.colour)};
}
static_assert([] {
    for (const KindLook& look : KindLooks)
        if (look.colour == Black) return false;
    return true;
}(), "colour 0 stands for none set");

// The glyph of every byte a cell may hold, codes that are no kind drawn as
// Empty, so the whole-maze redraw looks each cell up without a test.
struct GlyphTable {
    Glyph of[256];
};
const GlyphTable& glyphTable() {
    static GlyphTable table = [] {
        GlyphTable t{};
        for (int code = 0; code < 256; ++code)
            t.of[code] = glyphOf(lookOf(static_cast<std::uint8_t>(code)));
        return t;
    }();
    table.of[formats::Wall].ch = wallGlyph;
    return table;
}

void writeRuns(const Run* runs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        setTextColor(runs[i].colour);
        writeText(runs[i].text);
    }
}

void writeWallGlyphs(int count) {
    for (int i = 0; i < count; ++i) writeText(static_cast<char>(wallGlyph));
}
}  // namespace

void drawEditorScreen() {
    gotoXY(15, 1);
    writeText("Planszownik v 1.0");
    gotoXY(1, 2);
    writeWallGlyphs(Columns);
    gotoXY(1, 22);
    writeWallGlyphs(Columns);
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
        gotoXY(1, r);
        writeWallGlyphs(1);
        gotoXY(80, r);
        writeWallGlyphs(1);
    }
    gotoXY(LegendStartColumn, LegendRow);
    writeRuns(Legend, std::size(Legend));
    gotoXY(17, 24);
    writeRuns(KeyHelp, std::size(KeyHelp));
}

void drawMaze() {
    setTextColor(Grey);
    const GlyphTable& table = glyphTable();
    // Every cell of the grid, column by column (the order the grid is
    // stored in).  Every glyph is a byte above 13 (the wall glyph is 219 for
    // the whole run), so no cell's write is a control byte: said to the
    // compiler, it leaves the console's general path out of the loop.
    const std::uint8_t* cell = maze::MazeGrid.cells.data();
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r, ++cell) {
            gotoXY(c, r);
            const Glyph g = table.of[*cell];
            if (g.colour) setTextColor(g.colour);
            if (g.ch <= 13) __builtin_unreachable();
            writeText(static_cast<char>(g.ch));
        }
    maze::drawCursorMarker();
}

void showSelection(std::uint8_t kind) {
    setTextColor(Yellow);
    for (int d = 1; d <= 5; ++d) {
        if (d == kind) continue;
        gotoXY(LegendColumn[d], LegendRow);
        writeText(static_cast<long>(d));
    }
    gotoXY(LegendColumn[kind], LegendRow);
    setTextColor(LightMagenta);
    writeText(static_cast<long>(kind));
}

std::uint8_t legendKindAt(int column, int row) {
    if (row != LegendRow) return 0;
    int start = LegendStartColumn;   // where run i begins
    for (std::size_t i = 0; i + 1 < std::size(Legend); ++i) {
        const std::string_view run = Legend[i].text;
        const int next = start + static_cast<int>(run.size());
        const char digit = run.back();
        if (Legend[i].colour == Yellow && digit >= '1' && digit <= '5') {
            std::string_view name = Legend[i + 1].text;
            name = name.substr(0, name.find_last_not_of(' ') + 1);
            if (column >= next - 1 && column < next + static_cast<int>(name.size()))
                return static_cast<std::uint8_t>(digit - '0');
        }
        start = next;
    }
    return 0;
}

void showCellCodes() {
    setTextColor(Grey);
    for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
        for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
            gotoXY(c, r);
            writeText(static_cast<long>(maze::MazeGrid.at(c, r)));
        }
    waitForKey();
    maze::drawCursorMarker();
}

}  // namespace editor
