// mnd png: preview images, one per file and/or one contact sheet.
#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/image.h"
#include "mnd/maze_file.h"
#include "mnd/output_file.h"
#include "mnd/png_encode.h"
#include "mnd/sheet.h"

namespace mnd {

namespace {
constexpr const char* PngExtension = ".png";
}  // namespace

int runPng(const Arguments& a) {
    const InputSet inputs = inputSetOf(a);
    // With --sheet alone only the sheet is written.
    const bool eachFile = a.sheet.empty() || !a.output.empty() || !a.dir.empty();
    ExitStatus status;
    std::vector<SheetEntry> entries;
    for (const std::string& name : a.files) {
        const auto file = readInput(name);
        if (!file) {
            status.raise(ExitTrouble);
            continue;
        }
        const formats::Grid grid = gridOf(*file, fileTypeOf(*file));
        if (eachFile) {
            const std::string output = a.output.empty() ? outputNameFor(name, PngExtension, a.dir) : a.output;
            if (!writeOutput(output, encodePng(mazeImage(grid, a.scale)), inputs)) status.raise(ExitTrouble);
        }
        if (!a.sheet.empty()) entries.push_back({name, grid});
    }
    // The sheet is made of every input: one that could not be read leaves
    // no sheet behind.
    if (!a.sheet.empty() && status.code == ExitOk)
        if (!writeOutput(a.sheet, encodePng(contactSheet(entries, a.scale)), inputs)) status.raise(ExitTrouble);
    return status.code;
}

}  // namespace mnd
