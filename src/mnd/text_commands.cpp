// mnd text and mnd from-text: levels as plain text and back.
#include <cstdio>

#include "formats/level_format.h"
#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/maze_file.h"
#include "mnd/output_file.h"
#include "mnd/text_form.h"

namespace mnd {

// Takes the first file name only, a level or a picture. Where obstacleCountOf gives no number, the
// count line says 0.
int runText(const Arguments& a) {
    const auto file = readInput(a.files.front());
    if (!file) return ExitTrouble;
    const auto maze = mazeOf(*file, Reads::LevelsAndPictures);
    if (!maze) return ExitTrouble;
    const std::string text = toText(*maze, obstacleCountOf(*file).value_or(0));
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return writeOutput(StandardStream, bytes, inputSetOf(a), Content::Text) ? ExitOk : ExitTrouble;
}

int runFromText(const Arguments& a) {
    const InputSet inputs = inputSetOf(a);
    const std::string& name = a.files.front();
    const auto file = readInput(name);
    if (!file) return ExitTrouble;
    // An input marked cut is refused before the parse, so the user reads about its size and not
    // about a line and column where the text happens to stop.
    if (file->cut) {
        reportFileError(name, "too large for the text form of a level");
        return ExitTrouble;
    }
    TextLevel level;
    std::string error;
    if (!parseText(std::string_view(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size()), level,
                   error)) {
        reportFileError(name, error);
        return ExitTrouble;
    }
    // Reached only after the whole text has parsed, so a level that parseText left half filled is
    // never encoded.
    const std::string output = outputOf(a, name, formats::LevelExtension);
    return writeOutput(output, formats::encodeLevel(level.grid, level.count), inputs) ? ExitOk : ExitTrouble;
}

}  // namespace mnd
