// mnd check: what is wrong with a level or a picture.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "mnd/input_file.h"
#include "mnd/maze_file.h"

namespace mnd {

struct CheckResult {
    std::string file;
    FileType type = FileType::Level;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int players = 0, goals = 0, obstacles = 0;
    std::optional<int> count;                 // levels only
    std::optional<int> minObstaclesToGoal;    // nothing when no way leads to a goal
    // No error: warnings alone leave a file ok (--strict makes them errors).
    bool ok() const { return errors.empty(); }
};

// Every finding for one file; with `strict` the warnings count as errors.
CheckResult checkFile(const InputFile& file, bool strict);

}  // namespace mnd
