#include "picture/export.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "formats/colours.h"
#include "formats/picture_format.h"
#include "maze/grid.h"
#include "maze/level_file.h"
#include "picture/picture_name.h"
#include "runtime/files.h"
#include "runtime/run_error.h"
#include "runtime/same_file.h"

namespace picture {

namespace {
using namespace console;

constexpr const char* TemplateName = "planszow.dat";
// The most of a template the export holds in memory; a larger one (a link to
// a device that never ends, say) is a failure to get the memory for it.
constexpr std::size_t TemplateLimit = 16u << 20;

// Both names, as typed, and the picture name; the screen keeps them.
std::string askNames() {
    showCursor();
    setTextColor(formats::Grey);
    writeText("Podaj nazwe pliku MND >>");
    setTextColor(formats::Yellow);
    maze::setLevelFileName(readLine(static_cast<int>(maze::LevelFileNameMax)));
    setTextColor(formats::Grey);
    writeText("Podaj nazwe pliku BMP >>");
    setTextColor(formats::Yellow);
    std::string pictureName = readLine(PictureNameMax);
    hideCursor();  // the colour stays yellow
    return pictureName;
}

// The template, opened for reading.  When the current folder has none, the
// error line also says where the installed program keeps a copy.
runtime::File openTemplate() {
    try {
        return runtime::openRead(TemplateName);
    } catch (runtime::ProgramEnd& end) {
        const std::string copy = runtime::shippedCopyOf(TemplateName);
        if (end.exitCode == runtime::FileNotFound && !copy.empty()) end.explanation += "; a copy is in " + copy;
        throw;
    }
}

// The template's bytes as the copy takes them, one read at a time, up to the
// first byte the template rule leaves out (a read past the end gives 0x1A,
// so the copy ends there too); nothing after it is read.
std::vector<std::uint8_t> readTemplate() {
    runtime::File file = openTemplate();
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t b = runtime::readByte(file); formats::templateKeeps(bytes.size(), b); b = runtime::readByte(file)) {
        if (bytes.size() == TemplateLimit)
            runtime::runError(ENOMEM, std::string(TemplateName) + ": too large for a picture template, over 16 MiB");
        bytes.push_back(b);
    }
    runtime::closeFile(file);
    return bytes;
}

void readLevel() {
    runtime::File file = runtime::openRead(maze::LevelFileName);
    maze::loadLevel(file);
    runtime::closeFile(file);
}

// The file a name refers to; an empty name is the standard input (reading)
// or output (writing).
std::optional<runtime::FileIdentity> fileNamed(const std::string& name, int standardFd) {
    return name.empty() ? runtime::identify(standardFd) : runtime::identify(name);
}

// Would creating the picture replace the level file or the template?  Only
// a regular file can be destroyed that way: a terminal or a pipe that stands
// for both the standard input and output is no harm.
bool overwritesSource(const std::string& pictureName) {
    const auto picture = fileNamed(pictureName, STDOUT_FILENO);
    if (!picture || !picture->regular) return false;
    return fileNamed(maze::LevelFileName, STDIN_FILENO) == picture || runtime::identify(TemplateName) == picture;
}

void writePicture(const std::string& name, const std::vector<std::uint8_t>& head) {
    runtime::File file = runtime::createWrite(name);
    for (std::uint8_t b : head) runtime::writeByte(file, b);
    std::array<std::uint8_t, formats::PixelBytes> rows;
    formats::encodePixelRows(maze::MazeGrid, rows);
    for (std::uint8_t b : rows) runtime::writeByte(file, b);
    runtime::closeFile(file);
}
}  // namespace

void exportPicture() {
    std::string pictureName = askNames();
    // Everything is read before the picture file is created, so a failure
    // leaves every file as it was.
    std::vector<std::uint8_t> head = readTemplate();
    readLevel();
    // A picture that would overwrite its own source: access denied.
    if (overwritesSource(pictureName))
        runtime::runError(runtime::AccessDenied,
                          runtime::shownName(pictureName, "standard output") + ": the picture would be written over the level or the template it is made from");
    writePicture(pictureName, head);
    showCursor();
    runtime::endProgram();
}

}  // namespace picture
