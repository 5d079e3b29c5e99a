#include "runtime/run_error.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <utility>

#include "formats/number_text.h"

namespace runtime {

// The start of the program's own image (its ELF header), set by the linker.
extern "C" const char __ehdr_start[] __attribute__((weak, visibility("hidden")));

namespace {
// Code addresses as offsets into the image that holds them, so that the same
// fault gives the same report on every run wherever the image was loaded.
// A statically linked program has no loader to ask: all of its code is in
// its own image.
unsigned imageOffset(void* address) {
    Dl_info info{};
    auto raw = reinterpret_cast<std::uintptr_t>(address);
    if (dladdr(address, &info) && info.dli_fbase)
        raw -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    else if (__ehdr_start != nullptr)
        raw -= reinterpret_cast<std::uintptr_t>(__ehdr_start);
    return static_cast<unsigned>(raw);
}
}  // namespace

namespace {
// An address as the report writes it: 0x and eight hexadecimal digits.
void appendAddress(std::string& out, unsigned address) {
    char digits[8];
    out += "0x";
    out.append(digits, formats::putHex(digits, address, 8));
}
}  // namespace

std::string formatReport(int number, unsigned address, const unsigned* trace, int traceCount) {
    std::string report = "Runtime error ";
    formats::appendDecimal(report, number);
    report += " at ";
    appendAddress(report, address);
    report += "\r\n";
    for (int i = 0; i < traceCount; ++i) {
        report += "  ";
        appendAddress(report, trace[i]);
        report += "\r\n";
    }
    report += "\r\n";
    return report;
}

void endProgram() { throw ProgramEnd{0, {}, {}}; }

namespace {
// The report for `number` with the caller `skip` frames up as the place of
// the failure and the frames above it as the trace.
[[gnu::noinline]] ProgramEnd endWithTrace(int number, std::string explanation, int skip) {
    void* frames[16];
    int count = backtrace(frames, 16);
    unsigned trace[12];
    int traced = 0;
    for (int i = skip + 1; i < count && traced < 8; ++i) trace[traced++] = imageOffset(frames[i]);
    unsigned at = count > skip ? imageOffset(frames[skip]) : 0;
    return ProgramEnd{number, formatReport(number, at, trace, traced), std::move(explanation)};
}
}  // namespace

// Frame 0 is endWithTrace, frame 1 this routine, frame 2 the failing
// operation's caller.
void runError(int number, std::string explanation) { throw endWithTrace(number, std::move(explanation), 2); }

ProgramEnd errorEnd(int number, std::string explanation) { return endWithTrace(number, std::move(explanation), 2); }

std::string errorLine(const char* program, const ProgramEnd& end) {
    return std::string(program) + ": " + end.explanation + " (run-time error " + std::to_string(end.exitCode) + ")\n";
}

}  // namespace runtime
