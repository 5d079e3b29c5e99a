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
    FileType type = FileType::Level;  // Level or Picture: how it is checked
    std::string format;               // what it is: "level", "PNG picture", ...
    std::string trouble;              // a picture that gives no maze: why (no findings then)
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int players = 0, goals = 0, obstacles = 0;
    std::optional<int> count;                 // levels only
    std::optional<int> minObstaclesToGoal;    // nothing when no way leads to a goal
    // No error: warnings alone leave a file ok (--strict makes them errors).
    bool ok() const { return errors.empty(); }
};

// Every finding for one file; with `strict` the warnings count as errors.
// A file that is no recognisable picture is checked as a level, unless it
// starts with "BM": the editor reads that as a picture by its fixed layout.
CheckResult checkFile(const InputFile& file, bool strict);

// The maze checkFile looks at; nothing for a picture that gives none.
std::optional<formats::Grid> checkedMaze(const InputFile& file);

}  // namespace mnd
