// mnd show: each file's maze under its name, drawn as the editor draws it
// on a terminal, in the text form anywhere else.
#include <unistd.h>

#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/maze_file.h"
#include "mnd/terminal_view.h"
#include "mnd/text_form.h"
#include "runtime/encoding.h"

namespace mnd {

int runShow(const Arguments& a) {
    ExitStatus status;
    const bool terminal = ::isatty(STDOUT_FILENO);
    const bool utf8 = terminal && runtime::terminalUsesUtf8();
    bool first = true;
    for (const std::string& name : a.files) {
        const auto file = readInput(name);
        if (!file) {
            status.raise(ExitTrouble);
            continue;
        }
        const auto maze = mazeOf(*file, Reads::LevelsAndPictures);
        if (!maze) {
            status.raise(ExitTrouble);
            continue;
        }
        std::string out = first ? "" : "\n";
        out += name + "\n";
        out += terminal ? terminalView(*maze, utf8) : toText(*maze, obstacleCountOf(*file).value_or(0));
        printOut(out);
        first = false;
    }
    return status.code;
}

}  // namespace mnd
