// The rule for a number typed as text, as the obstacle count question of
// the save dialogue reads it: the first word of the line (blanks and tabs
// before it skipped, the rest of the line dropped), an optional sign, then
// decimal digits or '$' and hexadecimal digits, in the signed 32-bit range.
#pragma once
#include <string_view>

namespace formats {

// The first word of `line`; empty when the line holds only blanks.
std::string_view firstWord(std::string_view line);

// False when `word` is not such a number.
bool parseNumber(std::string_view word, long& value);

}  // namespace formats
