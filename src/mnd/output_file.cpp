#include "mnd/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "mnd/diagnostics.h"

namespace mnd {

namespace {
bool writeFully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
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

bool writeStandardOutput(std::span<const std::uint8_t> bytes, Content content) {
    if (content == Content::Binary && ::isatty(STDOUT_FILENO)) {
        reportFileError(StandardStream, "will not write binary data to a terminal");
        return false;
    }
    std::fflush(stdout);
    if (!writeFully(STDOUT_FILENO, bytes)) {
        reportFileError(StandardStream, std::strerror(errno));
        return false;
    }
    return true;
}
}  // namespace

bool writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, const InputSet& inputs,
                 Content content) {
    if (inputs.holds(path)) {
        reportFileError(path, "is an input file; not written over");
        return false;
    }
    if (path == StandardStream) return writeStandardOutput(bytes, content);

    // The temporary file stands in the same folder, so the rename cannot
    // cross file systems.
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".mnd-XXXXXX";  // mkstemp fills in the X's
    std::string temporary = (folder / hidden).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reportFileError(path, std::strerror(errno));
        return false;
    }
    bool ok = ::fchmod(fd, creationMode()) == 0 && writeFully(fd, bytes);
    int err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        reportFileError(path, std::strerror(err));
    }
    return ok;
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
