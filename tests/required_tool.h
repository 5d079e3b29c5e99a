// Tests that need a program from outside (tmux, ImageMagick) or rights only
// root has (mounting a file system): where the machine lacks them the test
// is skipped with that reason, except under PLANSZOWNIK_REQUIRE_TOOLS=1
// (CI), where a missing tool or right fails the test.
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

// In a test body or SetUp(): unless `available`, skip with `reason` (what
// the test lacks, streamed), or fail where every tool is required.
#define REQUIRE_OR_SKIP(available, reason)                                                        \
    do {                                                                                          \
        if (!(available)) {                                                                       \
            if (::testing_support::toolsRequired())                                               \
                FAIL() << reason << ", and PLANSZOWNIK_REQUIRE_TOOLS=1";                          \
            GTEST_SKIP() << reason;                                                               \
        }                                                                                         \
    } while (0)

// Skip (or fail, where every tool is required) unless `command` is
// installed; `package` names what to install.
#define REQUIRE_TOOL(command, package) \
    REQUIRE_OR_SKIP(::testing_support::toolInstalled(command), command << " not installed (" << package << ")")

// Skip (or fail, where every tool is required) unless the test runs as
// root; `why` says what it needs root for.
#define REQUIRE_ROOT(why) REQUIRE_OR_SKIP(::geteuid() == 0, "needs root to " << why)
