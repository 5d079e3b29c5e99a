// Tests that need a program from outside (tmux, ImageMagick): where it is not
// installed the test is skipped with that reason, except under
// PLANSZOWNIK_REQUIRE_TOOLS=1 (CI), where a missing tool fails the test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace testing_support {

// `command` is an executable file in one of the folders of PATH.
inline bool toolInstalled(const std::string& command) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string file = folder.empty() ? std::string(1, '.') : folder;
        file += '/';
        file += command;
        if (::access(file.c_str(), X_OK) == 0) return true;
    }
    return false;
}

inline bool toolsRequired() {
    const char* required = std::getenv("PLANSZOWNIK_REQUIRE_TOOLS");
    return required && std::string(required) == "1";
}

}  // namespace testing_support

// In a test body or SetUp(): skip (or fail, where every tool is required)
// unless `command` is installed; `package` names what to install.
#define REQUIRE_TOOL(command, package)                                                           \
    do {                                                                                          \
        if (!::testing_support::toolInstalled(command)) {                                         \
            if (::testing_support::toolsRequired())                                               \
                FAIL() << command << " not installed (" << package << "), and PLANSZOWNIK_REQUIRE_TOOLS=1"; \
            GTEST_SKIP() << command << " not installed (" << package << ")";                    \
        }                                                                                         \
    } while (0)
