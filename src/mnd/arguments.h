// The command line of mnd: one command, its options and its files.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace mnd {

struct Arguments {
    std::vector<std::string> files;  // the inputs, in the order given
    bool strict = false;             // check: warnings are errors
    bool json = false;               // check: one JSON array
    std::string output;              // --output: the one output file
    std::string dir;                 // --dir: outputs in this folder
    std::string templateFile;        // to-bmp: --template
    std::string count = "0";         // from-bmp: --count, as typed
    int scale = 8;                   // png: pixels per cell
    std::string sheet;               // png: --sheet
    int perSheet = 0;                // png: --per-sheet; 0: as many as a page holds
    std::string paletteFormat = "gpl";  // palette: --format
};

// The routine that runs a command; it gives the exit code of the run.
using CommandRun = int (*)(const Arguments&);

struct CommandLine {
    CommandRun run;
    Arguments arguments;
};

// Parse the command line.  Nothing when the run is over already: --help and
// --version (exit code 0), or a usage error, told in two lines on standard
// error (exit code 2); the exit code goes to `exitCode`.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, int& exitCode);

}  // namespace mnd
