// Benchmark of mnd over a generated level pack: `mnd check` of 10,000 level
// files against `cat` of the same files to /dev/null, side by side in one
// run (goal: at most twice the time of cat, since reading is the only real
// cost), and `mnd png --sheet` of 100 levels (goal: under a second).
//
//   mnd_bench MND [LEVELS] [SHEET_LEVELS]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/level_format.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
constexpr int Repeats = 5;  // the best of these counts

// A level of its own for every seed: walls, some obstacles, a player and a
// goal, so that check does all of its work.
std::vector<std::uint8_t> generatedLevel(std::uint32_t seed) {
    std::mt19937 rng(seed);
    formats::Grid g{};
    for (auto& cell : g.cells) {
        const unsigned roll = rng() % 100;
        cell = roll < 30 ? formats::Wall : roll < 35 ? formats::Obstacle : formats::Empty;
    }
    g.cells[rng() % g.cells.size()] = formats::Player;
    g.cells[rng() % g.cells.size()] = formats::Goal;
    return formats::encodeLevel(g, static_cast<std::uint8_t>(rng() % 4));
}

// Seconds that `argv` takes, its standard output on /dev/null.
double timed(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::perror(args[0]);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {  // check's 1 is a finding, no failure
        std::fprintf(stderr, "%s failed\n", args[0]);
        std::exit(1);
    }
    return seconds;
}

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& files) {
    head.insert(head.end(), files.begin(), files.end());
    return head;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mnd_bench MND [LEVELS] [SHEET_LEVELS]\n");
        return 2;
    }
    const std::string mnd = fs::absolute(argv[1]).string();
    const int levels = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int sheetLevels = argc > 3 ? std::atoi(argv[3]) : 100;

    std::string folder = (fs::temp_directory_path() / "mnd-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    const fs::path old = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> files;
    for (int i = 0; i < std::max(levels, sheetLevels); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "l%05d.mnd", i);
        const auto bytes = generatedLevel(static_cast<std::uint32_t>(i));
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        files.push_back(name);
    }
    const std::vector<std::string> checked(files.begin(), files.begin() + levels);
    const std::vector<std::string> sheet(files.begin(), files.begin() + sheetLevels);

    // Side by side: cat and check in turns, after one warm-up of each, so
    // both read from the page cache under the same load; the best counts.
    const auto catRun = with({"cat"}, checked);
    const auto checkRun = with({mnd, "check"}, checked);
    timed(catRun);
    timed(checkRun);
    double catBest = 1e9, checkBest = 1e9;
    for (int i = 0; i < Repeats; ++i) {
        catBest = std::min(catBest, timed(catRun));
        checkBest = std::min(checkBest, timed(checkRun));
    }
    const auto sheetRun = with({mnd, "png", "--sheet", "sheet.png"}, sheet);
    double sheetBest = 1e9;
    for (int i = 0; i < 3; ++i) sheetBest = std::min(sheetBest, timed(sheetRun));

    const double ratio = checkBest / catBest;
    std::printf("mnd check, %d levels:  %.3f s   cat of the same files: %.3f s   ratio %.2f (goal <= 2.00): %s\n",
                levels, checkBest, catBest, ratio, ratio <= 2.0 ? "met" : "MISSED");
    std::printf("mnd png --sheet, %d levels:  %.3f s (goal < 1 s): %s\n", sheetLevels, sheetBest,
                sheetBest < 1.0 ? "met" : "MISSED");

    fs::current_path(old);
    fs::remove_all(folder);
    return 0;
}
