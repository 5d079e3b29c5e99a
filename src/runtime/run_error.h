// The ends of the program.  Every end, orderly or after a failure, unwinds to
// main as a ProgramEnd, so the terminal is given back in one place and a whole
// job can run inside a test.
#pragma once
#include <string>

namespace runtime {

// The run-time error numbers of the program's own failures; any other
// failure gives the platform's error number.
enum ErrorNumber : int {
    FileNotFound = 2,       // a file to be opened for reading does not exist
    PathNotFound = 3,       // a directory in a file's path does not exist
    AccessDenied = 5,       // access to a file is denied
    WriteIncomplete = 101,  // a write did not complete (a full disk, the file size limit)
    BadNumber = 106,        // typed text that is no whole number in the signed 32-bit range
    InvalidData = 22,       // a picture that gives no maze (the platform's number for invalid data)
};

struct ProgramEnd {
    int exitCode;        // 0 after an orderly end, else the error number
    std::string report;  // the run-time error report; empty for an orderly end
    // What failed and why ("NAME: reason"), for one line on standard error
    // once the terminal is given back; empty for an orderly end.
    std::string explanation = {};
};

// End the program in order: exit code 0.
[[noreturn]] void endProgram();
// End the program with the run-time error report for `number`;
// `explanation` says what failed and why ("NAME: reason").
[[noreturn]] void runError(int number, std::string explanation);
// The same end as a value, for a failure met where nothing can be thrown
// any more (an allocation that failed is caught, then ends the program).
ProgramEnd errorEnd(int number, std::string explanation);
// The line on standard error for a run that ended with a run-time error:
// "PROGRAM: EXPLANATION (run-time error N)" and a line end.
std::string errorLine(const char* program, const ProgramEnd& end);
// The report text for error `number` raised at `address`, with the trace.
std::string formatReport(int number, unsigned address, const unsigned* trace, int traceCount);

}  // namespace runtime
