#include "app/startup.h"

#include <cerrno>
#include <new>

#include "console/console.h"
#include "editor/loop.h"
#include "editor/screen.h"
#include "formats/colours.h"
#include "formats/kind_look.h"
#include "maze/grid.h"
#include "maze/rescue.h"
#include "runtime/files.h"
#include "runtime/run_error.h"

namespace app {

void startUp() {
    console::hideCursor();
    editor::wallGlyph = formats::KindLooks[formats::Wall].glyph;
    showTitleScreen();
    maze::clearMaze();
    maze::resetEditorState();
    runMainMenu();
    console::setTextColor(formats::Grey);
    editor::selectedKind = formats::Wall;
    editor::drawEditorScreen();
    editor::showSelection(formats::Wall);
    editor::runEditor();
}

namespace {
// The run has ended.  A replacement file that was not finished is dropped;
// a maze still being edited is kept in a rescue file whatever the failure.
runtime::ProgramEnd ended(const runtime::ProgramEnd& end) {
    runtime::discardUnfinishedFile();
    if (end.exitCode != 0 && maze::rescueArmed()) maze::writeRescueFile();
    maze::armRescue(false);
    return end;
}
}  // namespace

runtime::ProgramEnd runProgram(console::Backend& backend) {
    console::resetModel();
    console::installBackend(&backend);
    maze::armRescue(false);
    maze::prepareRescue();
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
        return ended(end);
    } catch (const std::bad_alloc&) {
        // Out of memory: the platform's number for it, with the usual report.
        return ended(runtime::errorEnd(ENOMEM, "out of memory"));
    }
}

}  // namespace app
