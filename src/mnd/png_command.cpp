// mnd png: preview images, one per file and/or one contact sheet.
#include <optional>

#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/image.h"
#include "mnd/maze_file.h"
#include "mnd/output_file.h"
#include "mnd/png_encode.h"
#include "mnd/sheet.h"
#include "mnd/sheet_writer.h"

namespace mnd {

namespace {
constexpr const char* PngExtension = ".png";

// The files to a page of the sheet: --per-sheet, or as many as a page
// holds; nothing after the message when the page cannot be made.
std::optional<int> perSheetOf(const Arguments& a) {
    const int most = mostPerSheet(a.scale);
    const int perSheet = a.perSheet > 0 ? a.perSheet : most;
    if (perSheet > most) {
        reportFileError("--per-sheet", std::to_string(a.perSheet) + " files at scale " + std::to_string(a.scale) +
                                           " make a page of more than " + std::to_string(PngRowLimit) +
                                           " rows; a page holds " + std::to_string(most) + " at most");
        return std::nullopt;
    }
    const int files = static_cast<int>(a.files.size());
    if (a.sheet == StandardStream && files > perSheet) {
        reportFileError(StandardStream, "a sheet of several pages cannot go to the standard output");
        return std::nullopt;
    }
    return perSheet;
}

// The preview of one maze into `path`, whole or not at all.
bool writePreview(const std::string& path, const formats::Grid& grid, int scale, const InputSet& inputs) {
    OutputStream out;
    if (!out.open(path, inputs)) return false;
    const Image image = mazeImage(grid, scale);
    PngWriter png(out, image.width, image.height);
    return png.write(image) && png.finish() && out.close() && out.putInPlace();
}
}  // namespace

int runPng(const Arguments& a) {
    const InputSet inputs = inputSetOf(a);
    // With --sheet alone only the sheet is written.
    const bool eachFile = a.sheet.empty() || !a.output.empty() || !a.dir.empty();
    std::optional<SheetWriter> sheet;
    std::vector<PlannedOutput> outputs;
    if (eachFile)
        for (const std::string& name : a.files) outputs.push_back({outputOf(a, name, PngExtension), name});
    if (!a.sheet.empty()) {
        const auto perSheet = perSheetOf(a);
        if (!perSheet) return ExitTrouble;
        sheet.emplace(a.sheet, static_cast<int>(a.files.size()), *perSheet, a.scale, inputs);
        for (int page = 1; page <= sheet->pages(); ++page) outputs.push_back({sheetPageName(a.sheet, page), "--sheet"});
    }
    if (!outputsDistinct(outputs, inputs)) return ExitTrouble;
    ExitStatus status;
    for (const std::string& name : a.files) {
        const auto file = readInput(name);
        const auto maze = file ? mazeOf(*file, Reads::LevelsAndPictures) : std::nullopt;
        if (!maze) {
            // The sheet is made of every input: one that gives no maze
            // leaves no sheet behind, and the mazes after it go on none.
            status.raise(ExitTrouble);
            if (sheet) sheet->drop();
            continue;
        }
        const formats::Grid& grid = *maze;
        if (eachFile) {
            if (!writePreview(outputOf(a, name, PngExtension), grid, a.scale, inputs)) status.raise(ExitTrouble);
        }
        if (sheet && !sheet->add(name, grid)) status.raise(ExitTrouble);
    }
    if (sheet && status.code == ExitOk && !sheet->finish()) status.raise(ExitTrouble);
    return status.code;
}

}  // namespace mnd
