// mnd check and mnd show: reading every file named, one after the other.
#include <unistd.h>

#include <cstdio>

#include "mnd/check.h"
#include "mnd/check_report.h"
#include "mnd/commands.h"
#include "mnd/diagnostics.h"
#include "mnd/maze_file.h"
#include "mnd/terminal_view.h"
#include "mnd/text_form.h"

namespace mnd {

namespace {
void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }
}  // namespace

int runCheck(const Arguments& a) {
    ExitStatus status;
    std::vector<CheckResult> results;
    results.reserve(a.files.size());
    for (const std::string& name : a.files) {
        const auto file = readInput(name);
        if (!file) {
            status.raise(ExitTrouble);
            continue;
        }
        results.push_back(checkFile(*file, a.strict));
        if (!results.back().ok()) status.raise(ExitFindings);
        // Plain lines go out file by file, in step with any error message.
        if (!a.json) {
            print(plainReport({results.back()}));
            results.clear();
        }
    }
    if (a.json) print(jsonReport(results));
    return status.code;
}

int runShow(const Arguments& a) {
    ExitStatus status;
    const bool terminal = ::isatty(STDOUT_FILENO);
    const bool utf8 = terminal && terminalTakesUtf8();
    bool first = true;
    for (const std::string& name : a.files) {
        const auto file = readInput(name);
        if (!file) {
            status.raise(ExitTrouble);
            continue;
        }
        const FileType type = fileTypeOf(*file);
        const maze::Grid grid = gridOf(*file, type);
        std::string out = first ? "" : "\n";
        out += name + "\n";
        out += terminal ? terminalView(grid, utf8) : toText(grid, obstacleCountOf(*file, type).value_or(0));
        print(out);
        std::fflush(stdout);
        first = false;
    }
    return status.code;
}

}  // namespace mnd
