#include "app/startup.h"

#include "console/colours.h"
#include "console/console.h"
#include "editor/loop.h"
#include "editor/screen.h"
#include "maze/grid.h"
#include "maze/rescue.h"
#include "runtime/run_error.h"

namespace app {

void startUp() {
    console::hideCursor();
    editor::wallGlyph = 219;
    showTitleScreen();
    maze::clearMaze();
    maze::resetEditorState();
    runMainMenu();
    console::setTextColor(console::Grey);
    editor::selectedKind = maze::Wall;
    editor::drawEditorScreen();
    editor::showSelection(maze::Wall);
    editor::runEditor();
}

runtime::ProgramEnd runProgram(console::Backend& backend) {
    console::resetModel();
    console::installBackend(&backend);
    maze::armRescue(false);
    // Whatever ends the run, the backend shows the last screen and gives the
    // terminal back before anything else happens.
    struct Finish {
        console::Backend& backend;
        ~Finish() {
            backend.finish(console::model());
            console::installBackend(nullptr);
        }
    } finish{backend};
    try {
        startUp();
    } catch (const runtime::ProgramEnd& end) {
        return end;
    }
}

}  // namespace app
