// The ends of the program.  Every end, orderly or after a failure, unwinds to
// main as a ProgramEnd, so the terminal is given back in one place and a whole
// job can run inside a test.
#pragma once
#include <string>

namespace runtime {

struct ProgramEnd {
    int exitCode;        // 0 after an orderly end, else the error number
    std::string report;  // the run-time error report; empty for an orderly end
};

// End the program in order: exit code 0.
[[noreturn]] void endProgram();
// End the program with the run-time error report for `number`.
[[noreturn]] void runError(int number);
// The same end as a value, for a failure met where nothing can be thrown
// any more (an allocation that failed is caught, then ends the program).
ProgramEnd errorEnd(int number);
// The report text for error `number` raised at `address`, with the trace.
std::string formatReport(int number, unsigned address, const unsigned* trace, int traceCount);

}  // namespace runtime
