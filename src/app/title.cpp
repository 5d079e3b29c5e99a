/*
 * Draws the title screen from a table of positioned texts, then holds it until a key is pressed;
 * startUp shows it before the menu.
 */
#include "app/startup.h"
#include "console/console.h"
#include "console/waits.h"
#include "formats/colours.h"

namespace app {

namespace {
struct TitleLine {
    int row, column;
    const char* text;
    bool lineBreak;
};
constexpr TitleLine TitleLines[] = {
    {1, 30, "Planszownik v 1.0", false},
    {3, 20, "Edytor plansz - wersja dla terminala", false},
    {5, 1, "Planszownik to program do tworzenia wlasnych labiryntow do gry Meandrion", true},
    {23, 50, "Nacisnij dowolny klawisz ...", false},
};
}  // namespace

void showTitleScreen() {
    console::setTextColor(formats::Grey);
    console::clearScreen();
    for (const TitleLine& line : TitleLines) {
        // The table gives row first, gotoXY takes column first: {3, 20} becomes gotoXY(20, 3).
        console::gotoXY(line.column, line.row);
        if (line.lineBreak) console::writeLine(line.text);
        else console::writeText(line.text);
    }
    console::waitForKey();
}

}  // namespace app
