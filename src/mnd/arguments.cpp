#include "mnd/arguments.h"

#include <CLI/CLI.hpp>

#include "mnd/diagnostics.h"
#include "mnd/image.h"

namespace mnd {

namespace {
constexpr const char* FileHelp = "levels (.mnd) and pictures (.bmp, told apart by content); - is standard input";

void addOutputs(CLI::App* command, Arguments& a, const char* what) {
    auto* output = command->add_option("--output", a.output, std::string("the one output ") + what + "; - is standard output");
    auto* dir = command->add_option("--dir", a.dir, std::string("write each ") + what + " into this folder");
    output->excludes(dir);
}

}  // namespace

std::optional<Arguments> parseArguments(int argc, char** argv, int& exitCode) {
    Arguments a;
    CLI::App app{"mnd: check, convert and preview the levels and pictures of the maze game", "mnd"};
    app.set_version_flag("--version", "mnd " MND_VERSION);
    app.require_subcommand(1);

    auto* check = app.add_subcommand("check", "check levels and pictures: one line per file or finding");
    check->add_flag("--strict", a.strict, "warnings count as errors");
    check->add_flag("--json", a.json, "one JSON array with an object per file");
    check->add_option("FILE", a.files, FileHelp)->required();

    auto* show = app.add_subcommand("show", "draw levels and pictures in the terminal (text form when not a terminal)");
    show->add_option("FILE", a.files, FileHelp)->required();

    auto* text = app.add_subcommand("text", "print a level in the text form");
    text->add_option("LEVEL", a.files, "the level (or picture); - is standard input")->required()->expected(1);

    auto* fromText = app.add_subcommand("from-text", "make a level from its text form");
    fromText->add_option("--output", a.output, "the level to write (default: TEXT with .mnd); - is standard output");
    fromText->add_option("TEXT", a.files, "the text form; - is standard input")->required()->expected(1);

    auto* toBmp = app.add_subcommand("to-bmp", "the picture of each level, as menu choice 4 writes it");
    toBmp->add_option("--template", a.templateFile, "picture template (default: the built-in planszow.dat)");
    addOutputs(toBmp, a, "picture");
    toBmp->add_option("LEVEL", a.files, "levels; - is standard input")->required();

    auto* fromBmp = app.add_subcommand("from-bmp", "the level of each picture, as menu choice 3 and a save write it");
    fromBmp->add_option("--count", a.count, "obstacle count, by the save dialogue's rules (default 0)");
    addOutputs(fromBmp, a, "level");
    fromBmp->add_option("PICTURE", a.files, "pictures; - is standard input")->required();

    auto* png = app.add_subcommand("png", "PNG previews: every cell N x N pixels in the picture colours");
    png->add_option("--scale", a.scale, "pixels per cell (default 8)")->check(CLI::Range(1, MaxScale));
    addOutputs(png, a, "PNG");
    png->add_option("--sheet", a.sheet, "all files on one contact sheet; alone, only the sheet is written");
    png->add_option("FILE", a.files, FileHelp)->required();

    const std::pair<CLI::App*, Command> commands[] = {
        {check, Command::Check}, {show, Command::Show},     {text, Command::Text}, {fromText, Command::FromText},
        {toBmp, Command::ToBmp}, {fromBmp, Command::FromBmp}, {png, Command::Png},
    };
    try {
        app.parse(argc, argv);
        // --output names one file: it takes one input.
        if (!a.output.empty() && a.files.size() != 1)
            throw CLI::ValidationError("--output", "takes exactly one input file; use --dir for several");
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e) == 0 ? ExitOk : ExitTrouble;
        return std::nullopt;
    }
    for (const auto& [sub, command] : commands)
        if (sub->parsed()) a.command = command;
    return a;
}

}  // namespace mnd
