// The two forms of mnd check's answer: one line per file or finding, or
// one JSON array with an object per file.
#pragma once
#include <string>
#include <vector>

#include "mnd/check.h"

namespace mnd {

// "FILE: ok", or "FILE: error: ..." / "FILE: warning: ..." per finding.
std::string plainReport(const std::vector<CheckResult>& results);

// A JSON array of objects with file, type, ok, errors, warnings, players,
// goals, obstacles, count and min_obstacles_to_goal; a file name that is
// not UTF-8 has its stray bytes replaced, so the text is always valid JSON.
std::string jsonReport(const std::vector<CheckResult>& results);

}  // namespace mnd
