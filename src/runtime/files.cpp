#include "runtime/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/cells.h"
#include "runtime/run_error.h"
#include "runtime/system_calls.h"

namespace runtime {

namespace {
constexpr std::size_t ReadBufferSize = 64 * 1024;

void (*beforeWaiting)() = nullptr;

void aboutToWait() {
    if (beforeWaiting) beforeWaiting();
}

// Does the directory part of `name` exist as a directory?
bool directoryExists(const std::string& name) {
    auto slash = name.find_last_of('/');
    if (slash == std::string::npos) return true;
    std::string dir = slash == 0 ? "/" : name.substr(0, slash);
    struct stat st{};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The end for the system's error `err` met on `name`, in the system's words.
[[noreturn]] void failOn(int err, const std::string& name, const char* stream) {
    runError(errorNumber(err, name), shownName(name, stream) + ": " + std::strerror(err));
}

[[noreturn]] void fail(int err, const std::string& name) { failOn(err, name, "standard input"); }

// A write-side failure: the output under way is dropped first, so its old
// file stays and nothing is left beside it.
[[noreturn]] void failWriting(File& f, int err) {
    f.output.drop();
    failOn(err, f.name, "standard output");
}

// Fetch the next bytes of a file being read; false at its end.
bool refill(File& f) {
    if (f.buffer.empty()) f.buffer.resize(ReadBufferSize);
    if (f.mayBlock) aboutToWait();
    ssize_t n = retryInterrupted([&] { return ::read(f.fd, f.buffer.data(), f.buffer.size()); });
    if (n < 0) fail(errno, f.name);
    f.next = 0;
    f.filled = static_cast<std::size_t>(n);
    return n > 0;
}

// The standard stream `fd` for an empty name.  A terminal there is the
// keyboard or screen the program runs on, never file data: access denied,
// before anything is read or written.
File standardStream(int fd, const std::string& name) {
    if (::isatty(fd))
        runError(AccessDenied, std::string(fd == STDIN_FILENO ? "standard input" : "standard output") +
                                   ": the terminal is no file to " + (fd == STDIN_FILENO ? "read" : "write"));
    File f;
    f.fd = fd;
    f.name = name;
    f.standard = true;
    return f;
}
}  // namespace

int errorNumber(int err, const std::string& name) {
    switch (err) {
    case ENOENT:  // Linux says "no such file" for a missing directory too
        return directoryExists(name) ? FileNotFound : PathNotFound;
    case ENOTDIR:
        return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // a directory is not a file one may open
    case ETXTBSY:
        return AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return WriteIncomplete;
    default:
        return err > 0 ? err : 1;
    }
}

void setBeforeWaiting(void (*hook)()) { beforeWaiting = hook; }

std::string shownName(const std::string& name, const char* stream) { return name.empty() ? stream : name; }

std::string shippedCopyOf(const std::string& name) {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof self)) return {};
    std::string prefix(self, static_cast<std::size_t>(n));
    // The program's folder (PREFIX/bin), then the one above it.
    for (int up = 0; up < 2; ++up) {
        const auto slash = prefix.find_last_of('/');
        if (slash == std::string::npos) return {};
        prefix.resize(slash);
    }
    std::string copy = prefix + "/share/planszownik/" + name;
    return ::access(copy.c_str(), R_OK) == 0 ? copy : std::string();
}

File openRead(const std::string& name) {
    aboutToWait();
    if (name.empty()) {
        File f = standardStream(STDIN_FILENO, name);
        f.mayBlock = !isRegular(STDIN_FILENO);
        return f;
    }
    File f;
    f.name = name;
    f.fd = openNotWaiting(name.c_str(), O_RDONLY);
    if (f.fd < 0) fail(errno, name);
    struct stat st{};
    if (::fstat(f.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        // A directory opens for reading on Linux; it is no file to read.
        ::close(f.fd);
        fail(EISDIR, name);
    }
    f.mayBlock = !S_ISREG(st.st_mode);
    return f;
}

File createWrite(const std::string& name) {
    aboutToWait();
    File f = name.empty() ? standardStream(STDOUT_FILENO, name) : File{};
    f.name = name;
    f.writing = true;
    int err = name.empty() ? f.output.openStandard(STDOUT_FILENO) : f.output.open(name);
    if (err) failWriting(f, err);
    f.mayBlock = f.output.mayBlock();
    return f;
}

std::uint8_t readByte(File& f) {
    if (f.next == f.filled && !refill(f)) return formats::PastEndByte;
    return f.buffer[f.next++];
}

void readUpTo(File& f, std::size_t count, std::vector<std::uint8_t>& into) {
    while (count > 0 && (f.next < f.filled || refill(f))) {
        const std::size_t take = std::min(count, f.filled - f.next);
        into.insert(into.end(), f.buffer.begin() + static_cast<std::ptrdiff_t>(f.next),
                    f.buffer.begin() + static_cast<std::ptrdiff_t>(f.next + take));
        f.next += take;
        count -= take;
    }
}

void writeByte(File& f, std::uint8_t byte) {
    if (f.mayBlock) aboutToWait();
    if (int err = f.output.write(&byte, 1)) failWriting(f, err);
}

void closeFile(File& f) {
    if (f.writing) {
        f.writing = false;
        if (int err = f.output.finish()) failOn(err, f.name, "standard output");
        return;
    }
    if (f.fd < 0) return;
    int fd = f.fd;
    f.fd = -1;
    if (f.standard) return;
    if (int err = closeDescriptor(fd)) fail(err, f.name);
}

}  // namespace runtime
