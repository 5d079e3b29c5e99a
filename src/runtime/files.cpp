#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "formats/cells.h"
#include "runtime/run_error.h"

namespace runtime {

namespace {
// Does the directory part of `name` exist as a directory?
bool directoryExists(const std::string& name) {
    auto slash = name.find_last_of('/');
    if (slash == std::string::npos) return true;
    std::string dir = slash == 0 ? "/" : name.substr(0, slash);
    struct stat st{};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void fail(int err, const std::string& name) { runError(errorNumber(err, name)); }

// -1 error, 0 end of file, 1 a byte
int readRaw(File& f, std::uint8_t& byte) {
    for (;;) {
        ssize_t n = ::read(f.fd, &byte, 1);
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) return -1;
    }
}
}  // namespace

int errorNumber(int err, const std::string& name) {
    switch (err) {
    case ENOENT:  // Linux says "no such file" for a missing directory too
        return directoryExists(name) ? 2 : 3;
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // a directory is not a file one may open
    case ETXTBSY:
        return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 101;
    default:
        return err > 0 ? err : 1;
    }
}

namespace {
// Open `name` with `flags`; an empty name is the standard stream `standardFd`.
File openNamed(const std::string& name, int flags, int standardFd) {
    File f;
    f.name = name;
    if (name.empty()) {
        f.fd = standardFd;
        f.standard = true;
        return f;
    }
    int fd;
    do fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno, name);
    f.fd = fd;
    return f;
}
}  // namespace

File openRead(const std::string& name) {
    File f = openNamed(name, O_RDONLY, STDIN_FILENO);
    // A directory opens for reading on Linux; it is no file to read.
    struct stat st{};
    if (!f.standard && ::fstat(f.fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(f.fd);
        fail(EISDIR, name);
    }
    return f;
}

File createWrite(const std::string& name) {
    return openNamed(name, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
}

std::uint8_t readByte(File& f) {
    std::uint8_t byte = 0;
    int r = readRaw(f, byte);
    if (r < 0) fail(errno, f.name);
    return r == 0 ? maze::PastEndByte : byte;
}

void writeByte(File& f, std::uint8_t byte) {
    for (;;) {
        ssize_t n = ::write(f.fd, &byte, 1);
        if (n == 1) return;
        if (n < 0 && errno == EINTR) continue;
        // Nothing written: the disk is full, or another failure.
        runError(n == 0 ? 101 : errorNumber(errno, f.name));
    }
}

void closeFile(File& f) {
    if (f.fd < 0) return;
    int fd = f.fd;
    f.fd = -1;
    if (f.standard) return;
    if (::close(fd) != 0 && errno != EINTR) fail(errno, f.name);
}

}  // namespace runtime
