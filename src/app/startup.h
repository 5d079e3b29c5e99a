// Start-up, title screen and main menu, and a whole run of the program.
#pragma once
#include "console/backend.h"
#include "runtime/run_error.h"

namespace app {

void showTitleScreen();
void runMainMenu();
// The start-up sequence from the first screen to the editor; never returns
// (every end unwinds as runtime::ProgramEnd).
[[noreturn]] void startUp();

// One whole run of the program on `backend`, from a fresh screen to its end,
// and how it ended.  The backend is finished (terminal given back) before
// this returns.
runtime::ProgramEnd runProgram(console::Backend& backend);

}  // namespace app
