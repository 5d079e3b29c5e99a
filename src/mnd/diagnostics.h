// How mnd reports a file it cannot read or write, and the exit status that
// the run builds up: 0 success, 1 a check found a problem, 2 a usage error
// or a file that could not be read or written.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

namespace mnd {

constexpr int ExitOk = 0;
constexpr int ExitFindings = 1;
constexpr int ExitTrouble = 2;

// "mnd: FILE: reason" on standard error.
void reportFileError(const std::string& file, const std::string& reason);

// The worst outcome seen so far wins.
struct ExitStatus {
    int code = ExitOk;
    void raise(int c) { code = std::max(code, c); }
};

// Text for the standard output, through its buffer; a write that fails
// is remembered for the end of the run.
void printOut(std::string_view text);

// The file the run is busy with (the input being read, the output being
// written), named when a failure that belongs to no file ends the run.
void workingOn(const std::string& file);

// Run `main` (mnd's whole run) so that it always ends with one of the three
// exit codes: a failure that escapes it (memory running out above all) is
// reported as "mnd: FILE: reason" for the file it was busy with, and what
// the run printed but could not write to the standard output is a failure
// too.  Outputs under way are removed as the failure leaves them.
int guardedRun(int (*main)(int, char**), int argc, char** argv);

}  // namespace mnd
