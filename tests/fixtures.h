// Fixtures every kind of test shares: where the built program and the
// shipped data are, files read and written as bytes, what a folder holds,
// mazes to start from and the pictures they make, and quoting for shell
// command lines (run with runShell, child_process.h).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "formats/picture_format.h"
#include "maze/grid.h"
#include "child_process.h"
#include "required_tool.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// ---- the program and its data ------------------------------------------------

inline const std::string ProgramPath = PLANSZOWNIK_BINARY;
inline const std::filesystem::path DataDir = PLANSZOWNIK_DATA;

// ---- files -------------------------------------------------------------------

inline Bytes readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string readText(const std::filesystem::path& p) {
    Bytes b = readFile(p);
    return std::string(b.begin(), b.end());
}

inline void writeFile(const std::filesystem::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every entry under `dir`, by its path relative to `dir`: a regular file
// with its bytes, a folder as "<dir>", a symbolic link as "<link>".
inline std::map<std::string, Bytes> folderSnapshot(const std::filesystem::path& dir) {
    auto marker = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    std::map<std::string, Bytes> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        std::string name = e.path().lexically_relative(dir).string();   // a link named, not followed
        if (e.is_symlink()) out[name] = marker("<link>");
        else if (e.is_directory()) out[name] = marker("<dir>");
        else out[name] = readFile(e.path());
    }
    return out;
}

// Every name under `dir`, by its path from `dir` (the names in its folders
// too), sorted; a symbolic link is listed, not followed.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(e.path().lexically_relative(dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// A shipped file (e.g. "planszow.dat", "PROBKI/wzor2.bmp") copied to the
// same place under `dir`, as `make run` sets up its working folder.
inline void copyDataFile(const std::filesystem::path& dir, const std::filesystem::path& relative) {
    std::filesystem::create_directories((dir / relative).parent_path());
    std::filesystem::copy_file(DataDir / relative, dir / relative);
}

// ---- mazes and pictures --------------------------------------------------------

// A grid of one kind.
inline formats::Grid filledGrid(std::uint8_t kind) {
    formats::Grid g{};
    g.cells.fill(kind);
    return g;
}

// Every kind, scattered by a fixed seed.
inline formats::Grid randomGrid(std::uint32_t seed) {
    std::mt19937 rng(seed);
    formats::Grid g{};
    for (auto& cell : g.cells) cell = static_cast<std::uint8_t>(formats::Wall + rng() % 5);
    return g;
}

// The picture the export writes of `g` with the built-in template.
inline Bytes pictureOf(const formats::Grid& g) {
    Bytes out = formats::pictureTemplate();
    Bytes pixels = formats::encodePixelRows(g);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// ---- tools the tests open files with ---------------------------------------------

// The image tool (ImageMagick's identify and convert): the test is skipped
// where it is not installed, and fails under PLANSZOWNIK_REQUIRE_TOOLS=1.
#define REQUIRE_IMAGE_TOOL()                   \
    do {                                       \
        REQUIRE_TOOL("identify", "imagemagick"); \
        REQUIRE_TOOL("convert", "imagemagick");  \
    } while (0)

// ---- shell commands ------------------------------------------------------------

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace testing_support
