// mnd: the level pack from the command line.
#include "mnd/arguments.h"
#include "mnd/diagnostics.h"
#include "runtime/ending_signals.h"

namespace {
int run(int argc, char** argv) {
    int exitCode = 0;
    const auto line = mnd::parseCommandLine(argc, argv, exitCode);
    if (!line) return exitCode;
    return line->run(line->arguments);
}
}  // namespace

int main(int argc, char** argv) {
    // A signal ends the run without leaving half an output behind.
    runtime::dropOutputsOnEndingSignals();
    return mnd::guardedRun(run, argc, argv);
}
