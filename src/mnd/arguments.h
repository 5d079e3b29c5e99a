// The command line of mnd, parsed with CLI11: one command and its options.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace mnd {

enum class Command { Check, Show, Text, FromText, ToBmp, FromBmp, Png };

struct Arguments {
    Command command = Command::Check;
    std::vector<std::string> files;  // the inputs, in the order given
    bool strict = false;             // check: warnings are errors
    bool json = false;               // check: one JSON array
    std::string output;              // --output: the one output file
    std::string dir;                 // --dir: outputs in this folder
    std::string templateFile;        // to-bmp: --template
    std::string count = "0";         // from-bmp: --count, as typed
    int scale = 8;                   // png: pixels per cell
    std::string sheet;               // png: --sheet
};

// Parse the command line.  Nothing when the run is over already: --help,
// --version or a usage error, whose exit code goes to `exitCode` (0, or 2
// for every parse error).
std::optional<Arguments> parseArguments(int argc, char** argv, int& exitCode);

}  // namespace mnd
