// mnd check: every file named, one after the other.
#include <cstdio>

#include "mnd/check.h"
#include "mnd/check_report.h"
#include "mnd/commands.h"
#include "mnd/diagnostics.h"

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

}  // namespace mnd
