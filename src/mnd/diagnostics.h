// How mnd reports a file it cannot read or write, and the exit status that
// the run builds up: 0 success, 1 a check found a problem, 2 a usage error
// or a file that could not be read or written.
#pragma once
#include <algorithm>
#include <string>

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

}  // namespace mnd
