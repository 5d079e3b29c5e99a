#include "maze/level_file.h"

#include <array>
#include <span>

#include "console/console.h"
#include "formats/colours.h"
#include "formats/level_format.h"
#include "maze/grid.h"
#include "maze/rescue.h"
#include "runtime/run_error.h"

namespace maze {

namespace {
constexpr int PromptColour = formats::Grey;
constexpr int AnswerColour = formats::Yellow;
}  // namespace

void loadLevel(runtime::File& file) {
    // The magic and the cells, one read (and its error test) per byte.
    std::array<std::uint8_t, formats::LevelCountOffset> bytes;
    for (std::uint8_t& b : bytes) b = runtime::readByte(file);
    MazeGrid = formats::decodeLevel(bytes);
}

void saveLevel() {
    using namespace console;
    setTextColor(PromptColour);
    clearScreen();

    // The name dialogue, until a name is typed; only while the maze has none.
    if (LevelFileName.empty()) {
        std::string typed;
        do {
            writeLine("Pod jaka nazwa zachowac labirynt (max 8 znakow bez rozszerzenia)");
            writeText(">>");
            showCursor();
            setTextColor(AnswerColour);
            typed = readLine(LevelNameMax);
            setTextColor(PromptColour);
            setLevelFileName(typed + formats::LevelExtension);
            writeLine();
        } while (typed.empty());
    }

    // The magic and the cells go out before the obstacle count is asked
    // for, so the count is filled in when it is known.
    std::array<std::uint8_t, formats::LevelFileSize> bytes;
    formats::encodeLevel(MazeGrid, 0, bytes);
    runtime::File file = runtime::createWrite(LevelFileName);
    for (std::size_t i = 0; i < formats::LevelCountOffset; ++i) runtime::writeByte(file, bytes[i]);
    writeLine();

    showCursor();
    writeText("Ile przeszkod mozna zjesc ?? >>");
    setTextColor(AnswerColour);
    long number = readNumber();
    setTextColor(PromptColour);
    bytes[formats::LevelCountOffset] = formats::obstacleCount(number);
    runtime::writeByte(file, bytes[formats::LevelCountOffset]);
    runtime::closeFile(file);
    armRescue(false);   // the maze is safe in its file now
    runtime::endProgram();
}

}  // namespace maze
