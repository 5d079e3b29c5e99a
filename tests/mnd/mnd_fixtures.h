// Fixtures of the mnd tests, beside the shared ones: the built program run
// on arguments with its standard streams captured (also on a terminal), and
// the levels the tests start from.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/cells.h"
#include "formats/level_format.h"
#include "formats/picture_format.h"

namespace mnd_test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
// Shared with the editor's tests: files as bytes, mazes and their pictures.
using testing_support::DataDir;
using testing_support::filledGrid;
using testing_support::namesIn;
using testing_support::pictureOf;
using testing_support::randomGrid;
using testing_support::readFile;
using testing_support::readText;
using testing_support::runShell;
using testing_support::writeFile;

inline const std::string MndPath = MND_BINARY;

inline void writeText(const fs::path& p, const std::string& text) { writeFile(p, Bytes(text.begin(), text.end())); }

// ---- running mnd ------------------------------------------------------------

using testing_support::ChildOptions;
using testing_support::ChildRun;

// Run mnd with `args` in the current folder; `input` is its standard input.
inline ChildRun runMnd(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv{MndPath};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    options.input = input;
    return testing_support::runChild(argv, options);
}

// Run mnd with its standard streams on a pseudo-terminal (what it wrote
// there, CR LF as the terminal gives it back), in the locale `locale` sets
// (each "NAME=value"; LC_ALL, LC_CTYPE and LANG of the tests' own
// environment are left out).  A run that waits for the terminal is killed
// after 10 s (its exit code then tells SIGKILL), so no test waits with it.
inline ChildRun runMndOnTerminal(const std::vector<std::string>& args,
                                 const std::vector<std::string>& locale = {"LC_ALL=C.UTF-8"}) {
    std::vector<std::string> argv{MndPath};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    options.environment = {"LC_ALL", "LC_CTYPE", "LANG"};
    options.environment.insert(options.environment.end(), locale.begin(), locale.end());
    options.onTerminal = true;
    options.seconds = 10;
    return testing_support::runChild(argv, options);
}

// The lines of `text`.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// ---- mazes, levels and pictures -----------------------------------------------

// An open field with the player top left and the goal bottom right.
inline formats::Grid openMaze() {
    formats::Grid g = filledGrid(formats::Empty);
    g.at(formats::FirstColumn, formats::FirstRow) = formats::Player;
    g.at(formats::LastColumn, formats::LastRow) = formats::Goal;
    return g;
}

inline Bytes levelOf(const formats::Grid& g, std::uint8_t count = 0) { return formats::encodeLevel(g, count); }

}  // namespace mnd_test
