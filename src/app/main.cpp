// Planszownik: the program's start.  The command line is not read.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "console/signals.h"
#include "console/terminal.h"
#include "maze/rescue.h"

namespace {
// A hangup or a request to terminate while a maze is being edited: keep it.
void rescueTheMaze() {
    if (maze::rescueArmed()) maze::writeRescueFile();
}
}  // namespace

int main() {
    console::setHangupHandler(rescueTheMaze);
    console::TerminalBackend terminal;
    if (!terminal.open()) {
        std::fprintf(stderr, "planszownik: no terminal to run on (/dev/tty: %s)\n", std::strerror(errno));
        return 1;
    }
    runtime::ProgramEnd outcome = app::runProgram(terminal);
    if (!outcome.report.empty()) {
        // The report goes to standard output, after the terminal is back.
        std::fwrite(outcome.report.data(), 1, outcome.report.size(), stdout);
        std::fflush(stdout);
    }
    return outcome.exitCode;
}
