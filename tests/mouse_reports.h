// Mouse reports in the bytes a terminal sends them as, for the tests that
// feed them to the key decoder or type them into the program.
#pragma once
#include <string>

namespace testing_support {

// ESC [ < b ; column ; row M (m for a release).
inline std::string sgr(int b, int column, int row, bool release = false) {
    return "\x1b[<" + std::to_string(b) + ";" + std::to_string(column) + ";" + std::to_string(row) +
           (release ? "m" : "M");
}

// The old form: ESC [ M and the three values, each plus 32.
inline std::string x10(int b, int column, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + b) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
}

}  // namespace testing_support
