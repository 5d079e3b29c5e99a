// mnd to-bmp and mnd from-bmp: the editor's picture export (menu choice 4)
// and picture import followed by a save (choice 3), over many files; and
// mnd normalize, any picture as the editor's own layout of what it shows.
#include "formats/level_format.h"
#include "formats/picture_format.h"
#include "formats/typed_number.h"
#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/maze_file.h"
#include "mnd/output_file.h"

namespace mnd {

namespace {
using Bytes = std::vector<std::uint8_t>;
constexpr const char* PictureExtension = ".bmp";

// The head of every picture: what the export copies of the template file,
// or the built-in template, the bytes that ship as planszow.dat.
bool pictureHead(const Arguments& a, Bytes& head) {
    if (a.templateFile.empty()) {
        head = formats::copyTemplate(formats::pictureTemplate());
        return true;
    }
    const auto file = readInput(a.templateFile);
    if (!file) return false;
    head = formats::copyTemplate(file->bytes);
    if (file->cut && head.size() == file->bytes.size()) {
        reportFileError(a.templateFile, "too large to copy as a picture template");
        return false;
    }
    return true;
}

}  // namespace

int runToBmp(const Arguments& a) {
    const InputSet inputs = inputSetOf(a);
    Bytes head;
    if (!outputsApart(a, PictureExtension, inputs) || !pictureHead(a, head)) return ExitTrouble;
    ExitStatus status;
    for (const std::string& name : a.files) {
        const auto level = readInput(name);
        if (!level) {
            status.raise(ExitTrouble);
            continue;
        }
        const auto maze = mazeOf(*level, Reads::Levels);
        if (!maze) {
            status.raise(ExitTrouble);
            continue;
        }
        Bytes picture = head;
        const Bytes pixels = formats::encodePixelRows(*maze);
        picture.insert(picture.end(), pixels.begin(), pixels.end());
        if (!writeOutput(outputOf(a, name, PictureExtension), picture, inputs)) status.raise(ExitTrouble);
    }
    return status.code;
}

int runNormalize(const Arguments& a) {
    const InputSet inputs = inputSetOf(a);
    if (!outputsApart(a, PictureExtension, inputs)) return ExitTrouble;
    const Bytes head = formats::pictureTemplate();
    ExitStatus status;
    for (const std::string& name : a.files) {
        const auto file = readInput(name);
        const std::optional<formats::Grid> maze = file ? mazeShownBy(*file) : std::nullopt;
        if (!maze) {
            status.raise(ExitTrouble);
            continue;
        }
        Bytes picture = head;
        const Bytes pixels = formats::encodePixelRows(*maze);
        picture.insert(picture.end(), pixels.begin(), pixels.end());
        if (!writeOutput(outputOf(a, name, PictureExtension), picture, inputs)) status.raise(ExitTrouble);
    }
    return status.code;
}

int runFromBmp(const Arguments& a) {
    // The count as the save dialogue takes a typed line.
    long number = 0;
    if (!formats::parseNumber(formats::firstWord(a.count), number)) {
        reportFileError("--count", "\"" + a.count + "\" is not a whole number in the signed 32-bit range");
        return ExitTrouble;
    }
    const std::uint8_t count = formats::obstacleCount(number);
    const InputSet inputs = inputSetOf(a);
    if (!outputsApart(a, formats::LevelExtension, inputs)) return ExitTrouble;
    ExitStatus status;
    for (const std::string& name : a.files) {
        const auto picture = readInput(name);
        if (!picture) {
            status.raise(ExitTrouble);
            continue;
        }
        const auto maze = mazeOf(*picture, Reads::Pictures);
        if (!maze) {
            status.raise(ExitTrouble);
            continue;
        }
        const Bytes level = formats::encodeLevel(*maze, count);
        if (!writeOutput(outputOf(a, name, formats::LevelExtension), level, inputs)) status.raise(ExitTrouble);
    }
    return status.code;
}

}  // namespace mnd
