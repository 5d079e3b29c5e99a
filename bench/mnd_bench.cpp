// Benchmark of mnd over generated level packs of the sizes given:
//  - `mnd check` of the largest pack against `cat` of the same files to
//    /dev/null, side by side in one run (goal: at most twice the time of
//    cat, since reading is the only real cost);
//  - the time and peak memory of `check`, `check --json` and
//    `png --sheet` at every size, and the peak memory of the largest pack
//    over that of the smallest (goal: at most 2, memory that does not grow
//    with the pack);
//  - `png --sheet` of 100 levels (goal: under a second).
// Peak memory is GNU time's (/usr/bin/time, Debian's package `time`): the
// program's own resident set, measured in a run of its own.
//
//   mnd_bench MND LEVELS...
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
constexpr int Repeats = 5;            // the best of these counts
constexpr double SlowSeconds = 2.0;   // a run this long is made once
constexpr const char* GnuTime = "/usr/bin/time";
constexpr int SheetGoalLevels = 100;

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

// Run `argv` with its standard output on /dev/null: the seconds it took.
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
        std::string command;
        for (std::size_t i = 0; i < argv.size() && i < 6; ++i) command += argv[i] + " ";
        std::fprintf(stderr, "%s... failed\n", command.c_str());
        std::exit(1);
    }
    return seconds;
}

// The best of several runs after one that warms the page cache; a run that
// takes seconds is made once.
double best(const std::vector<std::string>& argv) {
    double first = timed(argv);
    if (first >= SlowSeconds) return first;
    double b = first;
    for (int i = 0; i < Repeats; ++i) b = std::min(b, timed(argv));
    return b;
}

// Peak resident set of one run of `argv` in kB, from GNU time; -1 without it.
long peakKb(const std::vector<std::string>& argv) {
    if (::access(GnuTime, X_OK) != 0) return -1;
    const std::string report = "time-report.txt";
    std::vector<std::string> wrapped = {GnuTime, "-f", "peak %M", "-o", report};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    timed(wrapped);
    // A line of its own: time puts one about an exit status that is not 0 before it.
    long kb = -1;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("peak ", 0) == 0) kb = std::atol(line.c_str() + 5);
    fs::remove(report);
    return kb;
}

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& files, int count) {
    head.insert(head.end(), files.begin(), files.begin() + count);
    return head;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mnd_bench MND LEVELS...\n");
        return 2;
    }
    const std::string mnd = fs::absolute(argv[1]).string();
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::max(1, std::atoi(argv[i])));
    std::sort(sizes.begin(), sizes.end());
    const int largest = std::max(sizes.back(), SheetGoalLevels);

    std::string folder = (fs::temp_directory_path() / "mnd-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    const fs::path old = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> files;
    for (int i = 0; i < largest; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "l%05d.mnd", i);
        const auto bytes = generatedLevel(static_cast<std::uint32_t>(i));
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        files.push_back(name);
    }

    // Side by side: cat and check in turns, after one warm-up of each, so
    // both read from the page cache under the same load; the best counts.
    const auto catRun = with({"cat"}, files, sizes.back());
    const auto checkRun = with({mnd, "check"}, files, sizes.back());
    timed(catRun);
    timed(checkRun);
    double catBest = 1e9, checkBest = 1e9;
    for (int i = 0; i < Repeats; ++i) {
        catBest = std::min(catBest, timed(catRun));
        checkBest = std::min(checkBest, timed(checkRun));
    }
    const double ratio = checkBest / catBest;
    std::printf("mnd check, %d levels:  %.3f s   cat of the same files: %.3f s   ratio %.2f (goal <= 2.00): %s\n\n",
                sizes.back(), checkBest, catBest, ratio, ratio <= 2.0 ? "met" : "MISSED");

    // Time and peak memory at every size.
    const bool haveTime = ::access(GnuTime, X_OK) == 0;
    if (!haveTime)
        std::printf("GNU time is not installed (%s): peak memory is not measured.\n"
                    "Install it with: sudo apt-get install time\n\n", GnuTime);
    struct Command {
        const char* name;
        std::vector<std::string> head;
    };
    const Command commands[] = {
        {"check", {mnd, "check"}},
        {"check --json", {mnd, "check", "--json"}},
        {"png --sheet", {mnd, "png", "--sheet", "sheet.png"}},
    };
    std::printf("%-14s %8s %10s %14s\n", "mnd", "levels", "time s", "peak RSS kB");
    for (const Command& c : commands) {
        long smallest = -1, last = -1;
        for (int n : sizes) {
            const auto run = with(c.head, files, n);
            const double seconds = best(run);
            last = peakKb(run);
            if (smallest < 0) smallest = last;
            std::printf("%-14s %8d %10.3f %14ld\n", c.name, n, seconds, last);
        }
        if (haveTime && sizes.size() > 1 && smallest > 0) {
            const double grows = static_cast<double>(last) / static_cast<double>(smallest);
            std::printf("%-14s peak at %d / at %d levels: %.2f (goal <= 2.00): %s\n", c.name, sizes.back(),
                        sizes.front(), grows, grows <= 2.0 ? "met" : "MISSED");
        }
    }

    const double sheet = best(with({mnd, "png", "--sheet", "sheet.png"}, files, SheetGoalLevels));
    std::printf("\nmnd png --sheet, %d levels:  %.3f s (goal < 1 s): %s\n", SheetGoalLevels, sheet,
                sheet < 1.0 ? "met" : "MISSED");

    fs::current_path(old);
    fs::remove_all(folder);
    return 0;
}
