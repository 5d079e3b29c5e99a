#include "mnd/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "mnd/diagnostics.h"

namespace mnd {

namespace {
constexpr std::size_t BufferBytes = 64 * 1024;  // bytes gathered before each write

bool writeFully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // nothing taken, and no reason given
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The permissions a file created with open() would get: 0666 less the umask.
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
}  // namespace

bool OutputStream::fail(int err) {
    if (!failed_) reportFileError(path_, std::strerror(err));
    failed_ = true;
    drop();
    return false;
}

bool OutputStream::open(const std::string& path, const InputSet& inputs, Content content) {
    path_ = path;
    workingOn(path);
    if (inputs.holds(path)) {
        reportFileError(path, "is an input file; not written over");
        failed_ = true;
        return false;
    }
    buffer_.reserve(BufferBytes);
    if (path == StandardStream) {
        if (content == Content::Binary && ::isatty(STDOUT_FILENO)) {
            reportFileError(StandardStream, "will not write binary data to a terminal");
            failed_ = true;
            return false;
        }
        std::fflush(stdout);  // what was printed before comes first
        fd_ = STDOUT_FILENO;
        return true;
    }
    // The temporary file stands in the same folder, so the rename cannot
    // cross file systems.
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".mnd-XXXXXX";  // mkstemp fills in the X's
    std::string temporary = (folder / hidden).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail(errno);
    fd_ = fd;
    temporary_ = std::move(temporary);
    if (::fchmod(fd_, creationMode()) != 0) return fail(errno);
    return true;
}

bool OutputStream::flush() {
    if (failed_ || fd_ < 0) return false;
    if (!writeFully(fd_, buffer_)) return fail(errno);
    buffer_.clear();
    return true;
}

bool OutputStream::write(std::span<const std::uint8_t> bytes) {
    if (failed_ || fd_ < 0) return false;
    if (buffer_.size() + bytes.size() > BufferBytes && !flush()) return false;
    if (bytes.size() >= BufferBytes) {
        if (!writeFully(fd_, bytes)) return fail(errno);
        return true;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool OutputStream::close() {
    if (!flush()) return false;
    if (temporary_.empty()) {  // the standard output stays open
        fd_ = -1;
        return true;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    return true;
}

bool OutputStream::putInPlace() {
    if (failed_ || fd_ >= 0) return false;  // not closed yet
    if (temporary_.empty()) return true;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return fail(errno);
    temporary_.clear();
    return true;
}

void OutputStream::drop() {
    if (fd_ >= 0 && !temporary_.empty()) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, const InputSet& inputs,
                 Content content) {
    OutputStream out;
    return out.open(path, inputs, content) && out.write(bytes) && out.close() && out.putInPlace();
}

std::string outputNameFor(const std::string& input, const std::string& extension, const std::string& dir) {
    if (input == StandardStream && dir.empty()) return StandardStream;
    std::filesystem::path name = input == StandardStream ? std::filesystem::path("stdin")
                                                         : std::filesystem::path(input);
    name.replace_extension(extension);
    if (dir.empty()) return name.string();
    return (std::filesystem::path(dir) / name.filename()).string();
}

}  // namespace mnd
