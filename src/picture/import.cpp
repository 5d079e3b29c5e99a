#include "picture/import.h"

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/waits.h"
#include "formats/colours.h"
#include "formats/picture_format.h"
#include "formats/picture_read.h"
#include "maze/grid.h"
#include "picture/picture_name.h"
#include "runtime/files.h"
#include "runtime/run_error.h"

namespace picture {

namespace {
using namespace console;

// The rules for drawing a maze picture, rows 9 to 22 below the menu.
constexpr const char* HelpLines[] = {
    "Aby przekonwertowac plik BMP na labirynt musisz w dowolnym programie",
    "graficznym (np. paint) utworzyc labirynt. Jest jednak kilka ograniczen:",
    "- plik bmp musi sie znajdowac w tym samym katalogu co ten program",
    "- plik musi miec wymiary: 78x19 pixeli",
    "- plik musi miec 256 kolorow",
    "- musi to byc plik BMP, nie moze to byc np. plik GIF",
    "- sciany rysujesz czarnym kolorem, ludka niebieskim, mete czerownym",
    "  przeszkody zoltym a puste miejsce zostawiasz biale",
    "",
    "Zanim bedziesz tworzyl nowy labirynt zobacz jak wyglad przykladowy",
    "plik BMP ktory jest w katalogu PROBKI i nazywa sie wzor2.bmp",
    "",
    "",
    "Aby anulowac, nacisnij klawisz ESC, aby kontynuowac nacisnij dowolny klawisz",
};

// The help stands in the menu's colour; row 8 is left empty.
void showHelp() {
    writeLine();
    for (const char* line : HelpLines) writeLine(line);
}

// One key; ESC ends the program, any other key (extended ones too) goes on.
void askToGoOn() {
    const std::uint8_t key = readWholeKey();
    if (key == KeyEscape) {
        showCursor();
        runtime::endProgram();
    }
}

std::string askPictureName() {
    clearScreen();
    setTextColor(formats::Grey);
    writeText("Podaj nazwe pliku BMP (z rozszerzeniem) >>");
    setTextColor(formats::Yellow);
    showCursor();
    std::string name = readLine(PictureNameMax);
    setTextColor(formats::Grey);
    hideCursor();
    return name;
}

// The bytes of the fixed layout, as many as the file has of them; the rest
// of the file only where the picture is decoded rather than read by the
// fixed layout.  A picture that gives no maze ends the program before the
// maze is touched.
formats::Grid readPicture(const std::string& name) {
    runtime::File file = runtime::openRead(name);
    std::vector<std::uint8_t> bytes;
    runtime::readUpTo(file, formats::PictureSize, bytes);
    const std::size_t wanted = formats::pictureBytesRead(formats::pictureTypeOf(bytes));
    if (bytes.size() == formats::PictureSize && wanted > bytes.size())
        runtime::readUpTo(file, wanted - bytes.size(), bytes);
    runtime::closeFile(file);
    formats::PictureRead read = formats::readPicture(bytes);
    if (!read.grid) runtime::runError(runtime::InvalidData, runtime::shownName(name, "standard input") + ": " + read.error);
    return *read.grid;
}
}  // namespace

void importPicture() {
    showHelp();
    askToGoOn();
    std::string name = askPictureName();
    maze::MazeGrid = readPicture(name);
}

}  // namespace picture
