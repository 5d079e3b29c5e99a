// The plain-text form of a level, for diffs and hand edits: a first line
// "count N", then 19 lines of 78 characters, the top row first:
// '#' wall, '.' empty, 'o' player, '*' obstacle, 'M' goal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/cells.h"

namespace mnd {

std::string toText(const formats::Grid& grid, std::uint8_t count);

struct TextLevel {
    formats::Grid grid{};
    std::uint8_t count = 0;
};

// Parse the text form (lines end with "\n" or "\r\n"); false with `error`
// naming the line and column of the first thing that does not fit.
bool parseText(std::string_view text, TextLevel& level, std::string& error);

}  // namespace mnd
