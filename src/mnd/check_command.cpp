// mnd check: every file named, one after the other, each file's answer
// printed as soon as it is checked.
#include "mnd/check.h"
#include "mnd/check_report.h"
#include "mnd/commands.h"
#include "mnd/diagnostics.h"

namespace mnd {

int runCheck(const Arguments& a) {
    ExitStatus status;
    JsonReport json;
    for (const std::string& name : a.files) {
        const auto file = readInput(name);
        if (!file) {
            status.raise(ExitTrouble);
            continue;
        }
        const CheckResult result = checkFile(*file, a.strict);
        if (!result.trouble.empty()) {
            // A picture that gives no maze: as a file that cannot be read.
            reportFileError(name, result.trouble);
            status.raise(ExitTrouble);
            continue;
        }
        if (!result.ok()) status.raise(ExitFindings);
        printOut(a.json ? json.element(result) : plainReport(result));
    }
    if (a.json) printOut(json.end());
    return status.code;
}

}  // namespace mnd
