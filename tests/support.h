// Shared helpers for the in-process tests: run the whole program on a script
// of key codes inside a scratch folder (also in a forked child of its own)
// and read the screen and the maze back.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "console/console.h"
#include "fixtures.h"
#include "scripted_backend.h"
#include "scratch_dir.h"

namespace testing_support {

using namespace script;

// The text of screen row `row` (columns 1..80) as raw bytes.
inline std::string rowText(const console::Screen& s, int row) {
    std::string out;
    for (int c = 1; c <= console::Columns; ++c) out.push_back(static_cast<char>(s.at(c, row).ch));
    return out;
}

// `text` stands at (column, row) on the screen, in `colour` (-1: any colour).
inline ::testing::AssertionResult textAt(const console::Screen& s, int column, int row, const std::string& text,
                                         int colour = -1) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& cell = s.at(column + static_cast<int>(i), row);
        if (cell.ch != static_cast<std::uint8_t>(text[i]))
            return ::testing::AssertionFailure() << "row " << row << " column " << column + i << ": '"
                                                 << rowText(s, row) << "' does not hold '" << text << "' at "
                                                 << column;
        if (colour >= 0 && cell.colour != colour)
            return ::testing::AssertionFailure() << "row " << row << " column " << column + i << " colour "
                                                 << int(cell.colour) << ", expected " << colour;
    }
    return ::testing::AssertionSuccess();
}

// A whole run of the program on a script of keys (not named Run: inside a
// test fixture that name is testing::Test::Run).
struct ProgramRun {
    runtime::ProgramEnd outcome;
    console::Screen screen;       // the last screen
    formats::Grid grid{};         // the maze as the run left it
    console::ScriptedBackend backend;
    bool exhausted = false;       // the program wanted more keys than the script had
};

// Run the program on `codes`.  A script that runs out ends the run early
// with `exhausted` set and the screen as it stood.
inline void runScript(ProgramRun& run, const Bytes& codes) {
    run.backend.add(codes);
    try {
        run.outcome = app::runProgram(run.backend);
    } catch (const console::ScriptExhausted&) {
        run.exhausted = true;
    }
    run.screen = console::model();
    run.grid = maze::MazeGrid;
}

// ---- a run in a child process ---------------------------------------------------

namespace detail {
inline bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
inline void writeAll(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}
inline void writeText(int fd, const std::string& s) {
    const std::size_t size = s.size();
    writeAll(fd, &size, sizeof size);
    writeAll(fd, s.data(), size);
}
inline bool readText(int fd, std::string& s) {
    std::size_t size = 0;
    if (!readAll(fd, &size, sizeof size)) return false;
    s.resize(size);
    return readAll(fd, s.data(), size);
}
}  // namespace detail

// How a run in a child process went: `run` holds it; the child could not
// be prepared; or it ended without telling its result.
enum class InChild { Ran, NotPrepared, Died };

// runScript in a forked child, so that what `prepare` changes there first
// (the user, a system call filter, the environment) stays there.  What
// comes back: the outcome, `exhausted` and the maze (not the screen or the
// backend).
inline InChild runScriptInChild(ProgramRun& run, const Bytes& codes, const std::function<bool()>& prepare = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return InChild::Died;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (prepare && !prepare()) ::_exit(125);
        ProgramRun here;
        runScript(here, codes);
        const int header[2] = {here.outcome.exitCode, here.exhausted ? 1 : 0};
        detail::writeAll(fds[1], header, sizeof header);
        detail::writeText(fds[1], here.outcome.report);
        detail::writeText(fds[1], here.outcome.explanation);
        detail::writeAll(fds[1], here.grid.cells.data(), here.grid.cells.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    int header[2] = {};
    const bool told = pid > 0 && detail::readAll(fds[0], header, sizeof header) &&
                      detail::readText(fds[0], run.outcome.report) &&
                      detail::readText(fds[0], run.outcome.explanation) &&
                      detail::readAll(fds[0], run.grid.cells.data(), run.grid.cells.size());
    ::close(fds[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 125) return InChild::NotPrepared;
    if (!told || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return InChild::Died;
    run.outcome.exitCode = header[0];
    run.exhausted = header[1] != 0;
    return InChild::Ran;
}

// A fresh console model drawing on a scripted backend, for tests that call
// the console routines themselves.
class ScriptedConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::resetModel();
        console::installBackend(&backend);
    }
    void TearDown() override { console::installBackend(nullptr); }
    console::ScriptedBackend backend;
};

// Keys that get from the title screen to the menu.
inline Bytes title() { return text(" "); }

}  // namespace testing_support
