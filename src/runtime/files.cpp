#include "runtime/files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/cells.h"
#include "runtime/run_error.h"
#include "runtime/signals_held.h"

namespace runtime {

namespace {
constexpr std::size_t ReadBufferSize = 64 * 1024;
constexpr int MaxLinkHops = 40;       // symbolic links followed before giving up

void (*beforeWaiting)() = nullptr;

void aboutToWait() {
    if (beforeWaiting) beforeWaiting();
}

// The replacement in progress, for discardUnfinishedFile: its descriptor and,
// for a named temporary file, that file's name.  Plain storage, no
// allocation: signal handlers read it.
volatile sig_atomic_t unfinishedFd = -1;
char unfinishedName[PATH_MAX] = "";

void noteUnfinished(const File& f) {
    unfinishedName[0] = '\0';
    if (!f.tempName.empty() && f.tempName.size() < sizeof unfinishedName)
        std::memcpy(unfinishedName, f.tempName.c_str(), f.tempName.size() + 1);
    unfinishedFd = f.fd;
}

void forgetUnfinished() {
    unfinishedFd = -1;
    unfinishedName[0] = '\0';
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

// A write-side failure: whatever replacement was under way is dropped first.
[[noreturn]] void failWriting(int err, const std::string& name) {
    discardUnfinishedFile();
    failOn(err, name, "standard output");
}

int openRetrying(const char* path, int flags, mode_t mode = 0666) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return aboveStandardStreams(fd);
}

// The folder a path lies in ("." for a plain name), with a slash behind it.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The file `name` stands for: symbolic links in its last part followed, so
// the file they point to is replaced and the links stay.
std::string followLinks(const std::string& name) {
    std::string path = name;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char to[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof to)) return path;
        std::string next(to, static_cast<std::size_t>(n));
        path = next[0] == '/' ? next : folderOf(path) + next;
    }
    return name;   // a loop of links: opening reports it
}

// A free name for a temporary file in `folder`, try `attempt`.
std::string temporaryName(const std::string& folder, int attempt) {
    static unsigned serial = 0;
    char tail[64];
    std::snprintf(tail, sizeof tail, ".planszownik-%ld-%u-%d", static_cast<long>(::getpid()), ++serial, attempt);
    return folder + tail;
}

// Errors by which a folder says it takes no unnamed temporary file at all
// (older kernels and some file systems), as opposed to refusing files.
bool noUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// An unnamed file in `folder` that can be given a name later through
// /proc/self/fd; -1 with errno set when there is none.
int openUnnamed(const std::string& folder) {
    int fd = openRetrying(folder.c_str(), O_TMPFILE | O_WRONLY);
    if (fd < 0) return -1;
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::access(proc, F_OK) != 0 && ::geteuid() != 0) {
        // No /proc and no right to link by descriptor: it could never get
        // a name.
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

int openNamedTemporary(const std::string& folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(folder, attempt);
        int fd = openRetrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Give the unnamed file `fd` the name `to`; false with errno set.
bool linkUnnamed(int fd, const std::string& to) {
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    return ::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0;
}

// Put the finished temporary file of `f` in place of its target.
void putInPlace(File& f) {
    // Between naming the new file and renaming it over the target no
    // handler may end the program.
    SignalsHeld held;
    if (f.tempName.empty()) {
        // A new file takes its name directly; an existing one is replaced
        // through a temporary name, since a link never replaces anything.
        if (linkUnnamed(f.fd, f.target)) return;
        if (errno != EEXIST) failWriting(errno, f.name);
        for (int attempt = 0;; ++attempt) {
            std::string name = temporaryName(folderOf(f.target), attempt);
            if (linkUnnamed(f.fd, name)) {
                f.tempName = name;
                noteUnfinished(f);
                break;
            }
            if (errno != EEXIST || attempt >= 100) failWriting(errno, f.name);
        }
    }
    if (::rename(f.tempName.c_str(), f.target.c_str()) != 0) failWriting(errno, f.name);
    forgetUnfinished();
}

// Fetch the next bytes of a file being read; false at its end.
bool refill(File& f) {
    if (f.buffer.empty()) f.buffer.resize(ReadBufferSize);
    if (f.mayBlock) aboutToWait();
    for (;;) {
        ssize_t n = ::read(f.fd, f.buffer.data(), f.buffer.size());
        if (n >= 0) {
            f.next = 0;
            f.filled = static_cast<std::size_t>(n);
            return n > 0;
        }
        if (errno != EINTR) fail(errno, f.name);
    }
}

bool isRegular(int fd) {
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The standard stream `fd` for an empty name.  A terminal there is the
// keyboard or screen the program runs on, never file data: access denied,
// before anything is read or written.
File standardStream(int fd) {
    if (::isatty(fd))
        runError(AccessDenied, std::string(fd == STDIN_FILENO ? "standard input" : "standard output") +
                                   ": the terminal is no file to " + (fd == STDIN_FILENO ? "read" : "write"));
    File f;
    f.fd = fd;
    f.standard = true;
    f.mayBlock = !isRegular(fd);
    return f;
}

// Create `name` in place, as a plain open with truncation.
File createInPlace(const std::string& name) {
    File f;
    f.name = name;
    f.fd = openRetrying(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (f.fd < 0) fail(errno, name);
    f.mayBlock = !isRegular(f.fd);
    return f;
}
}  // namespace

std::string shownName(const std::string& name, const char* stream) { return name.empty() ? stream : name; }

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

void setBeforeWaiting(void (*hook)()) { beforeWaiting = hook; }

int aboveStandardStreams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int err = errno;
    ::close(fd);
    errno = err;
    return moved;
}

void discardUnfinishedFile() {
    int saved = errno;
    if (unfinishedName[0] != '\0') ::unlink(unfinishedName);
    unfinishedName[0] = '\0';
    int fd = unfinishedFd;
    unfinishedFd = -1;
    if (fd >= 0) ::close(fd);
    errno = saved;
}

File openRead(const std::string& name) {
    aboutToWait();   // opening a fifo waits for its writer
    if (name.empty()) {
        File f = standardStream(STDIN_FILENO);
        f.name = name;
        return f;
    }
    File f;
    f.name = name;
    f.fd = openRetrying(name.c_str(), O_RDONLY);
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
    if (name.empty()) return standardStream(STDOUT_FILENO);

    const std::string target = followLinks(name);
    struct stat old{};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Anything but a regular file with one name is written in place: a
    // device or fifo cannot be replaced, and replacing one name of a file
    // with several would split it from the others.  So is a name that
    // cannot even be looked at: the open reports why.
    if ((!exists && errno != ENOENT) || (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1)))
        return createInPlace(name);

    // An existing file must be writable itself, as it would be for an open.
    int existing = -1;
    if (exists) {
        existing = openRetrying(target.c_str(), O_WRONLY);
        if (existing < 0) fail(errno, name);
    }

    File f;
    f.name = name;
    f.target = target;
    const std::string folder = folderOf(target);
    f.fd = openUnnamed(folder);
    if (f.fd < 0 && noUnnamedFiles(errno)) f.fd = openNamedTemporary(folder, f.tempName);
    if (f.fd < 0) {
        int err = errno;
        // A folder that takes no new file, over a file that may be written:
        // write that file in place.
        if (existing >= 0 && (err == EACCES || err == EPERM || err == EROFS)) {
            if (::ftruncate(existing, 0) != 0) {
                err = errno;
                ::close(existing);
                fail(err, name);
            }
            f.fd = existing;
            f.target.clear();
            f.tempName.clear();
            return f;
        }
        if (existing >= 0) ::close(existing);
        fail(err, name);
    }
    if (exists) {
        // The new file keeps the old one's permission bits and, where we may
        // give it, its owner.
        ::fchmod(f.fd, old.st_mode & 07777);
        [[maybe_unused]] int owned = ::fchown(f.fd, old.st_uid, old.st_gid);
        ::close(existing);
    }
    f.replacing = true;
    noteUnfinished(f);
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
    for (;;) {
        ssize_t n = ::write(f.fd, &byte, 1);
        if (n == 1) return;
        if (n < 0 && errno == EINTR) continue;
        // Nothing written: the disk is full, or another failure.
        if (n == 0) {
            discardUnfinishedFile();
            runError(WriteIncomplete, shownName(f.name, "standard output") + ": the write did not complete");
        }
        failWriting(errno, f.name);
    }
}

void closeFile(File& f) {
    if (f.fd < 0) return;
    if (f.replacing) {
        // Every byte on the disk before the name shows the new file.
        if (::fsync(f.fd) != 0) failWriting(errno, f.name);
        putInPlace(f);
        f.replacing = false;
        int folder = openRetrying(folderOf(f.target).c_str(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            ::fsync(folder);   // the rename itself on the disk; a failure here loses nothing
            ::close(folder);
        }
    }
    int fd = f.fd;
    f.fd = -1;
    if (f.standard) return;
    if (::close(fd) != 0 && errno != EINTR) fail(errno, f.name);
}

}  // namespace runtime
