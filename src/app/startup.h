// The spine of the program: start-up, title screen, main menu.
#pragma once
#include <string>

#include "console/backend.h"

namespace app {

void showTitleScreen();
void runMainMenu();
// The start-up sequence from the first screen to the editor; never returns
// (every end unwinds as runtime::ProgramEnd).
[[noreturn]] void startUp();

struct Outcome {
    int exitCode;
    std::string report;   // the run-time error report, empty after an orderly end
};
// One whole run of the program on `backend`, from a fresh screen to its end.
// The backend is finished (terminal given back) before this returns.
Outcome runProgram(console::Backend& backend);

}  // namespace app
