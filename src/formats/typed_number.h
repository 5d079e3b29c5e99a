// The rule for a number typed as text, as the obstacle count question of
// the save dialogue reads it: an optional sign, then decimal digits or '$'
// and hexadecimal digits, in the signed 32-bit range.
#pragma once
#include <string_view>

namespace maze {

// False when `word` is not such a number.
bool parseNumber(std::string_view word, long& value);

}  // namespace maze
