// The two forms of mnd check's answer: one line per file or finding, or
// one JSON array with an object per file.  Both are made file by file, so
// that each file's part can be printed as soon as the file is checked.
#pragma once
#include <string>

#include "mnd/check.h"

namespace mnd {

// "FILE: ok", or "FILE: error: ..." / "FILE: warning: ..." per finding.
std::string plainReport(const CheckResult& result);

// A JSON array of objects with file, type, ok, errors, warnings, players,
// goals, obstacles, count and min_obstacles_to_goal, one element at a time;
// a file name that is not UTF-8 has its stray bytes replaced, so the text
// is always valid JSON.
class JsonReport {
public:
    // The text that adds `result` to the array (the array's start with the first).
    std::string element(const CheckResult& result);
    // The text that ends the array ("[]" when it stayed empty).
    std::string end() const;

private:
    bool empty_ = true;
};

}  // namespace mnd
