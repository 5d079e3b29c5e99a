#include "maze/level_file.h"

#include "console/console.h"
#include "maze/grid.h"
#include "maze/level_format.h"
#include "maze/rescue.h"
#include "runtime/runerror.h"

namespace maze {

namespace {
constexpr int PromptColour = 7;
constexpr int AnswerColour = 14;
constexpr int LevelNameMax = 8;
}  // namespace

void loadLevel(runtime::File& file) {
    for (std::size_t i = 0; i < LevelMagic.size(); ++i) runtime::readByte(file);
    CarriedKind carried;
    for (int c = FirstColumn; c <= LastColumn; ++c)
        for (int r = FirstRow; r <= LastRow; ++r) MazeGrid.at(c, r) = carried.take(runtime::readByte(file));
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
            setLevelFileName(typed + ".mnd");
            writeLine();
        } while (typed.empty());
    }

    runtime::File file = runtime::createWrite(LevelFileName);
    for (char m : LevelMagic) runtime::writeByte(file, static_cast<std::uint8_t>(m));
    for (int c = FirstColumn; c <= LastColumn; ++c)
        for (int r = FirstRow; r <= LastRow; ++r) runtime::writeByte(file, MazeGrid.at(c, r));
    writeLine();

    showCursor();
    writeText("Ile przeszkod mozna zjesc ?? >>");
    setTextColor(AnswerColour);
    long number = readNumber();
    setTextColor(PromptColour);
    runtime::writeByte(file, obstacleCount(number));
    runtime::closeFile(file);
    armRescue(false);   // the maze is safe in its file now
    runtime::endProgram();
}

}  // namespace maze
