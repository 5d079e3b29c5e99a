#include "mnd/diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace mnd {

namespace {
// Reserved at the start, so naming the file never needs memory of its own
// when memory has run out.
constexpr std::size_t NameRoom = 4096;
std::string busyWith;
int outputError = 0;  // errno of the first write to the standard output that failed

// "mnd: FILE: reason", or "mnd: reason" before any file was opened.
void reportEnd(const char* reason) {
    std::fflush(stdout);
    if (busyWith.empty()) std::fprintf(stderr, "mnd: %s\n", reason);
    else std::fprintf(stderr, "mnd: %s: %s\n", busyWith.c_str(), reason);
}
}  // namespace

void reportFileError(const std::string& file, const std::string& reason) {
    std::fflush(stdout);  // keep the order of the two streams on a shared terminal
    std::fprintf(stderr, "mnd: %s: %s\n", file.c_str(), reason.c_str());
}

void printOut(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && outputError == 0)
        outputError = errno != 0 ? errno : EIO;
}

void workingOn(const std::string& file) { busyWith.assign(file); }

int guardedRun(int (*main)(int, char**), int argc, char** argv) {
    int code = ExitTrouble;
    try {
        busyWith.reserve(NameRoom);
        code = main(argc, argv);
    } catch (const std::bad_alloc&) {
        reportEnd(std::strerror(ENOMEM));
        return ExitTrouble;
    } catch (const std::exception& e) {
        reportEnd(e.what());
        return ExitTrouble;
    }
    // Text printed through the standard output's buffer: the last of it is
    // written now, and a write that failed on the way is a failure of the run.
    errno = 0;
    if (std::fflush(stdout) != 0 && outputError == 0) outputError = errno != 0 ? errno : EIO;
    if (outputError == 0 && std::ferror(stdout)) outputError = EIO;
    if (outputError != 0) {
        std::fprintf(stderr, "mnd: -: %s\n", std::strerror(outputError));
        return ExitTrouble;
    }
    return code;
}

}  // namespace mnd
