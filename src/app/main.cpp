// Planszownik: the program's start.  The command line is not read.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "maze/rescue.h"
#include "runtime/run_error.h"
#include "runtime/system_calls.h"
#include "terminal/signals.h"
#include "terminal/terminal.h"

namespace {
// A signal that ends the program while a maze is being edited: keep it.
void rescueTheMaze() {
    if (maze::rescueArmed()) maze::writeRescueFile();
}
}  // namespace

int main() {
    terminal::setEndHandlers(rescueTheMaze, maze::announceRescue);
    terminal::TerminalBackend tty;
    if (!tty.open()) {
        std::fprintf(stderr, "planszownik: no terminal to run on (/dev/tty: %s)\n", std::strerror(errno));
        return 1;
    }
    runtime::ProgramEnd outcome = app::runProgram(tty);
    // After the terminal is back: where a rescued maze went and what failed
    // (standard error), then the report (standard output).
    maze::announceRescue();
    if (!outcome.explanation.empty()) std::fputs(runtime::errorLine("planszownik", outcome).c_str(), stderr);
    if (!outcome.report.empty()) runtime::writeAll(STDOUT_FILENO, outcome.report.data(), outcome.report.size());
    return outcome.exitCode;
}
