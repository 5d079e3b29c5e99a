#include "runtime/run_error.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>

namespace runtime {

namespace {
// Code addresses as offsets into the program's image, so that the same fault
// gives the same report on every run.
unsigned imageOffset(void* address) {
    Dl_info info{};
    auto raw = reinterpret_cast<std::uintptr_t>(address);
    if (dladdr(address, &info) && info.dli_fbase)
        raw -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return static_cast<unsigned>(raw);
}
}  // namespace

std::string formatReport(int number, unsigned address, const unsigned* trace, int traceCount) {
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %d at 0x%08X\r\n", number, address);
    std::string report = line;
    for (int i = 0; i < traceCount; ++i) {
        std::snprintf(line, sizeof line, "  0x%08X\r\n", trace[i]);
        report += line;
    }
    report += "\r\n";
    return report;
}

void endProgram() { throw ProgramEnd{0, {}}; }

void runError(int number) {
    // Frame 0 is this routine; frame 1 is the failing operation's caller.
    void* frames[12];
    int count = backtrace(frames, 12);
    unsigned trace[12];
    int traced = 0;
    for (int i = 2; i < count && traced < 8; ++i) trace[traced++] = imageOffset(frames[i]);
    unsigned at = count > 1 ? imageOffset(frames[1]) : 0;
    throw ProgramEnd{number, formatReport(number, at, trace, traced)};
}

}  // namespace runtime
