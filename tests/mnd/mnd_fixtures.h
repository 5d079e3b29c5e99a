// Fixtures of the mnd tests, beside the shared ones: the built program run
// on arguments with its standard streams captured (also with its standard
// output on a terminal), and the levels the tests start from.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/cells.h"
#include "formats/level_format.h"
#include "formats/picture_format.h"

extern char** environ;

namespace mnd_test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
// Shared with the editor's tests: files as bytes, mazes and their pictures.
using testing_support::capture;
using testing_support::DataDir;
using testing_support::filledGrid;
using testing_support::pictureOf;
using testing_support::randomGrid;
using testing_support::readFile;
using testing_support::readText;
using testing_support::writeFile;

inline const std::string MndPath = MND_BINARY;

inline void writeText(const fs::path& p, const std::string& text) { writeFile(p, Bytes(text.begin(), text.end())); }

// ---- files ------------------------------------------------------------------

// The names in `dir`, sorted.
inline std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- running mnd ------------------------------------------------------------

struct MndRun {
    int exitCode = -1;
    std::string out, err;
};

// Drain `fds` (standard output, standard error of the child) until both end.
inline void drain(int outFd, int errFd, MndRun& run) {
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Run mnd with `args` in the current folder; `input` is its standard input.
inline MndRun runMnd(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv{MndPath};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, MndPath.c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {in[0], out[1], err[1]}) ::close(fd);
    MndRun run;
    if (spawned != 0) {
        for (int fd : {in[1], out[0], err[0]}) ::close(fd);
        return run;
    }
    // The input is small: it fits the pipe, so writing it first cannot block
    // against a child that is writing.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) run.err = "write to stdin failed";
    ::close(in[1]);
    drain(out[0], err[0], run);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Run mnd with its standard output on a pseudo-terminal (what it wrote
// there, CR LF as the terminal gives it back), in the locale `locale` sets
// (each "NAME=value"; LC_ALL, LC_CTYPE and LANG of the tests' own
// environment are left out).
inline MndRun runMndOnTerminal(const std::vector<std::string>& args,
                               const std::vector<std::string>& locale = {"LC_ALL=C.UTF-8"}) {
    std::vector<std::string> argv{MndPath};
    argv.insert(argv.end(), args.begin(), args.end());
    int master = -1;
    MndRun run;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return run;
    if (pid == 0) {
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) ::unsetenv(name);
        for (const std::string& setting : locale) ::putenv(const_cast<char*>(setting.c_str()));
        ::execv(MndPath.c_str(), cargv.data());
        ::_exit(127);
    }
    // A run that waits for the terminal is killed after the deadline (its
    // status then shows SIGKILL), so no test waits with it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 100) == 0) {
            if (std::chrono::steady_clock::now() < deadline) continue;
            ::kill(pid, SIGKILL);
            break;
        }
        char buf[65536];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        run.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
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
