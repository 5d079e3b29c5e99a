// System calls as every output path of both programs makes them: retried
// when a signal interrupts them, kept off the standard descriptors, and
// written in full.  Only async-signal-safe calls, so signal handlers (the
// rescue, the terminal's restore) use them too.
#pragma once
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace runtime {

// Call `call` again for as long as it fails with EINTR; its result.
template <class Call>
auto retryInterrupted(Call call) {
    auto result = call();
    while (result == -1 && errno == EINTR) result = call();
    return result;
}

// Move descriptor `fd` to 3 or above (closing the low one), so a closed
// standard stream is never taken over by a file or the terminal.  Returns
// the new descriptor, or -1 with errno set (also when `fd` is -1).
int aboveStandardStreams(int fd);

// open(2) with O_CLOEXEC, retried, above the standard descriptors.
int openFile(const char* path, int flags, mode_t mode = 0666);

// The same without waiting for the other end of a fifo (O_NONBLOCK), which
// is then cleared again, so reads and writes wait for data as usual.  A
// fifo that nobody writes reads as empty; one that nobody reads fails at
// once (ENXIO).
int openNotWaiting(const char* path, int flags, mode_t mode = 0666);

// Write all `size` bytes, however many calls that takes: 0, or the error
// number of the write that failed (ENOSPC for one that took nothing).
int writeAll(int fd, const void* data, std::size_t size);

// `fd` is a regular file (not a terminal, pipe, socket or device).
bool isRegular(int fd);

// Every byte of `fd` on the disk: 0 or the error number.
int syncFile(int fd);

// The folder entry of every name in `folder` ("" or ending in '/') on the
// disk, so a rename or a link there survives a power loss: 0 or the error
// number.  A folder the process may not read cannot be flushed by it: 0.
int syncFolder(const char* folder);

// Close a descriptor of ours.  EINTR is no failure: Linux has released the
// descriptor by then, and a second close could hit another file.
int closeDescriptor(int fd);

// Text built in a fixed buffer (no allocation, so handlers build names and
// messages with it): cut where the buffer is full, always ending in a zero
// byte.
struct FixedText {
    char* out;
    std::size_t size;
    std::size_t length = 0;
    FixedText(char* buffer, std::size_t room) : out(buffer), size(room) { out[0] = '\0'; }
    void add(const char* s);
    void add(long n);   // in decimal
};

}  // namespace runtime
