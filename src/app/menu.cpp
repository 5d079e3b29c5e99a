/*
 * Runs the main menu: draws it, reads one key and looks it up in a table that pairs keys with
 * functions. The choices that fill the shared maze state also draw it, and once a choice returns,
 * so does the menu, letting startUp go on into the editor.
 */
#include "app/startup.h"
#include "console/console.h"
#include "console/waits.h"
#include "editor/screen.h"
#include "formats/colours.h"
#include "formats/level_format.h"
#include "maze/grid.h"
#include "maze/level_file.h"
#include "picture/export.h"
#include "picture/import.h"
#include "runtime/files.h"
#include "runtime/run_error.h"

namespace app {

namespace {
using namespace console;

struct MenuEntry {
    const char* digit;
    const char* text;
};
constexpr MenuEntry MenuEntries[] = {
    {"0", " - koniec"},
    {"1", " - nowy labirynt"},
    {"2", " - edytuj labirynt"},
    {"3", " - konwersja pliku BMP na plik MND"},
    {"4", " - konwersja pliku MND na plik BMP"},
};

void drawMenu() {
    clearScreen();
    writeLine();
    setTextColor(formats::Yellow);
    writeLine("M E N U:");
    for (const MenuEntry& e : MenuEntries) {
        setTextColor(formats::LightBlue);
        writeText(e.digit);
        setTextColor(formats::Grey);
        writeLine(e.text);
    }
}

// Start-up hid the cursor, so it is shown again before the run unwinds as a ProgramEnd; the editor
// is not reached.
[[noreturn]] void quit() {
    showCursor();
    runtime::endProgram();
}

void newMaze() {
    maze::LevelFileName.clear();
    maze::clearMaze();
    editor::drawMaze();
}

void editMaze() {
    // The menu's last entry stands on row 7; the 52-character prompt covers its 35 characters
    // completely.
    gotoXY(1, 7);
    writeText("Podaj nazwe pliku (bez rozszerzenia max 8 znakow) >>");
    showCursor();
    setTextColor(formats::Yellow);
    std::string typed = readLine(maze::LevelNameMax);
    setTextColor(formats::Grey);
    hideCursor();
    // The extension is added here, after the typed part alone was limited to LevelNameMax.
    maze::setLevelFileName(typed + formats::LevelExtension);
    runtime::File file = runtime::openRead(maze::LevelFileName);
    maze::loadLevel(file);
    runtime::closeFile(file);
    editor::drawMaze();
}

// A maze picture becomes the maze, shown on a clear screen.
void importMaze() {
    picture::importPicture();
    clearScreen();
    editor::drawMaze();
}

// What each menu key does; a choice that returns goes on into the editor.
struct Choice {
    std::uint8_t key;
    void (*run)();
};
constexpr Choice Choices[] = {
    {'0', quit},
    {'1', newMaze},
    {'2', editMaze},
    {'3', importMaze},
    {'4', picture::exportPicture},
};
}  // namespace

// A key with no entry in Choices beeps, then the loop clears and redraws the whole menu.
void runMainMenu() {
    for (;;) {
        drawMenu();
        const std::uint8_t key = readWholeKey();   // an extended key: 0, which no choice has
        for (const Choice& c : Choices)
            if (c.key == key) {
                c.run();
                return;
            }
        console::beep();
    }
}

}  // namespace app
