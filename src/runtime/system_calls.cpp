/*
 * Wraps the raw calls so that the error of a failed step outlives the cleanup after it.
 * Descriptors come from openFile, which passes them through aboveStandardStreams; openNotWaiting
 * and syncFolder build on it. The opening calls report failure by -1 and errno, the writing,
 * flushing and closing ones by the returned number.
 */
#include "runtime/system_calls.h"

#include "formats/number_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

int aboveStandardStreams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    // A duplicate does not inherit close-on-exec, so it is asked for again here.
    int moved = retryInterrupted([&] { return ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1); });
    int err = errno;
    ::close(fd);
    errno = err;
    return moved;
}

int openFile(const char* path, int flags, mode_t mode) {
    return aboveStandardStreams(retryInterrupted([&] { return ::open(path, flags | O_CLOEXEC, mode); }));
}

int openNotWaiting(const char* path, int flags, mode_t mode) {
    int fd = openFile(path, flags | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    int now = retryInterrupted([&] { return ::fcntl(fd, F_GETFL); });
    // F_SETFL replaces the status flags together, so the current ones are passed back without
    // O_NONBLOCK.
    if (now < 0 || retryInterrupted([&] { return ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK); }) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

int writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // A write may be short: if 4 of 10 bytes are taken, the next call offers the last 6.
        ssize_t n = retryInterrupted([&] { return ::write(fd, p, size); });
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;   // nothing taken and no reason given: no room
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool isRegular(int fd) {
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

int syncFile(int fd) { return retryInterrupted([&] { return ::fsync(fd); }) == 0 ? 0 : errno; }

int syncFolder(const char* folder) {
    int fd = openFile(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY);
    // A folder we may write in but not read (mode 0300) took the name, yet
    // gives no descriptor to flush it by: nothing here can be flushed, and
    // the write has not failed.
    if (fd < 0) return errno == EACCES ? 0 : errno;
    int err = syncFile(fd);
    ::close(fd);
    return err;
}

int closeDescriptor(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

void FixedText::add(const char* s) {
    while (*s && length + 1 < size) out[length++] = *s++;
    out[length] = '\0';
}

void FixedText::add(long n) {
    char digits[formats::DecimalMax + 1];
    *formats::putDecimal(digits, n) = '\0';
    add(digits);
}

}  // namespace runtime
