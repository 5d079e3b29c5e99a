// Helpers for the tests of whole jobs: key scripts that reach the editor,
// snapshots of the screen at every key, a backend that logs the speaker in
// order, and checks of the run-time error report.
#pragma once
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "maze/grid.h"
#include "support.h"

namespace job_helpers {

using testing_support::Bytes;
using testing_support::filledGrid;
using namespace script;

// Title key, then menu choice 1: the editor on a new maze.
inline Bytes newMaze() { return text(" 1"); }

// Title key, menu choice 2 and the typed name: the editor on a loaded level.
inline Bytes loadMaze(const std::string& name) { return text(" 2") + text(name) + Bytes{Enter}; }

// A line typed and ended with Enter.
inline Bytes line(const std::string& s) { return text(s) + Bytes{Enter}; }

// Record the screen as it stands whenever the program asks for a key.
inline void recordScreens(console::ScriptedBackend& backend, std::vector<console::Screen>& shots) {
    backend.onKey = [&shots](const console::Screen& s) { shots.push_back(s); };
}

// A scripted backend that also logs the speaker operations in their order:
// "off" for noSound, "on <hz>" for sound, "wait <ms>" for delay.
class ToneLogBackend : public console::ScriptedBackend {
public:
    using ScriptedBackend::ScriptedBackend;
    void startTone(int hertz) override {
        log.push_back("on " + std::to_string(hertz));
        ScriptedBackend::startTone(hertz);
    }
    void stopTone() override {
        log.push_back("off");
        ScriptedBackend::stopTone();
    }
    void wait(int milliseconds) override {
        log.push_back("wait " + std::to_string(milliseconds));
        ScriptedBackend::wait(milliseconds);
    }
    std::vector<std::string> log;
};

// The run-time error report for `number`: the error line, at least one trace
// line, an empty line; every line ends with CR LF.
inline ::testing::AssertionResult isReport(const std::string& report, int number) {
    const std::regex shape("Runtime error " + std::to_string(number) +
                           " at 0x[0-9A-F]{8}\r\n(  0x[0-9A-F]{8}\r\n)+\r\n");
    if (std::regex_match(report, shape)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not a report for error " << number << ": '" << report << "'";
}

// Row `row` from `column` on, `count` characters.
inline std::string rowPart(const console::Screen& s, int row, int column, int count) {
    return testing_support::rowText(s, row).substr(static_cast<std::size_t>(column - 1),
                                                   static_cast<std::size_t>(count));
}

}  // namespace job_helpers
