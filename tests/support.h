// Shared helpers for the in-process tests: run the whole program on a script
// of key codes inside a scratch folder and read the screen back.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/startup.h"
#include "console/console.h"
#include "fixtures.h"
#include "scripted_backend.h"
#include "scratch_dir.h"

namespace testing_support {

using namespace script;

// The text of screen row `row` (columns 1..80) as raw bytes.
inline std::string rowText(const console::Screen& s, int row) {
    std::string out;
    for (int c = 1; c <= console::Columns; ++c) out.push_back(static_cast<char>(s.at(c, row).ch));
    return out;
}

// `text` stands at (column, row) on the screen, in `colour` (-1: any colour).
inline ::testing::AssertionResult textAt(const console::Screen& s, int column, int row, const std::string& text,
                                         int colour = -1) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& cell = s.at(column + static_cast<int>(i), row);
        if (cell.ch != static_cast<std::uint8_t>(text[i]))
            return ::testing::AssertionFailure() << "row " << row << " column " << column + i << ": '"
                                                 << rowText(s, row) << "' does not hold '" << text << "' at "
                                                 << column;
        if (colour >= 0 && cell.colour != colour)
            return ::testing::AssertionFailure() << "row " << row << " column " << column + i << " colour "
                                                 << int(cell.colour) << ", expected " << colour;
    }
    return ::testing::AssertionSuccess();
}

struct Run {
    runtime::ProgramEnd outcome;
    console::Screen screen;       // the last screen
    console::ScriptedBackend backend;
    bool exhausted = false;       // the program wanted more keys than the script had
};

// Run the program on `codes`.  A script that runs out ends the run early
// with `exhausted` set and the screen as it stood.
inline void runScript(Run& run, const Bytes& codes) {
    run.backend.add(codes);
    try {
        run.outcome = app::runProgram(run.backend);
    } catch (const console::ScriptExhausted&) {
        run.exhausted = true;
    }
    run.screen = console::model();
}

// A fresh console model drawing on a scripted backend, for tests that call
// the console routines themselves.
class ScriptedConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::resetModel();
        console::installBackend(&backend);
    }
    void TearDown() override { console::installBackend(nullptr); }
    console::ScriptedBackend backend;
};

// Keys that get from the title screen to the menu.
inline Bytes title() { return text(" "); }

}  // namespace testing_support
