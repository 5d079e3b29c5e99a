#include "mnd/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mnd/diagnostics.h"
#include "runtime/system_calls.h"

namespace mnd {

namespace {
constexpr std::size_t ChunkBytes = 64 * 1024;

// Read `fd` to its end or up to KeptBytes and one more; false with errno
// set when a read fails.
bool readAll(int fd, InputFile& file) {
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        file.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, KeptBytes));
    std::uint8_t chunk[ChunkBytes];
    for (;;) {
        const ssize_t n = runtime::retryInterrupted([&] { return ::read(fd, chunk, sizeof chunk); });
        if (n < 0) return false;
        if (n == 0) return true;
        const std::size_t got = static_cast<std::size_t>(n);
        const std::size_t keep = std::min(got, KeptBytes - file.bytes.size());
        file.bytes.insert(file.bytes.end(), chunk, chunk + keep);
        if (keep < got) {
            file.cut = true;
            return true;
        }
    }
}

// The file `name` stands for; "-" is `standardFd`, which counts only when it
// is a regular file (a terminal or a pipe cannot be written over).
std::optional<runtime::FileIdentity> identify(const std::string& name, int standardFd) {
    if (name != StandardStream) return runtime::identify(name);
    auto id = runtime::identify(standardFd);
    if (id && !id->regular) return std::nullopt;
    return id;
}
}  // namespace

std::optional<InputFile> readInput(const std::string& name) {
    workingOn(name);
    InputFile file;
    file.name = name;
    if (name == StandardStream) {
        // Read once: a second "-" is the same file again.
        static std::optional<InputFile> standardInput;
        if (standardInput) return standardInput;
        // A terminal there is the keyboard, never file data.
        if (::isatty(STDIN_FILENO)) {
            reportFileError(name, "standard input is the terminal, not a file");
            return std::nullopt;
        }
        if (!readAll(STDIN_FILENO, file)) {
            reportFileError(name, std::strerror(errno));
            return std::nullopt;
        }
        standardInput = file;
        return file;
    }
    // A fifo that nobody writes is an empty file: opening never waits.
    const int fd = runtime::openNotWaiting(name.c_str(), O_RDONLY);
    if (fd < 0) {
        reportFileError(name, std::strerror(errno));
        return std::nullopt;
    }
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        reportFileError(name, std::strerror(EISDIR));
        return std::nullopt;
    }
    const bool read = readAll(fd, file);
    const int readError = errno;
    ::close(fd);
    if (!read) {
        reportFileError(name, std::strerror(readError));
        return std::nullopt;
    }
    return file;
}

void InputSet::add(const std::string& name) {
    if (auto id = identify(name, STDIN_FILENO)) files_.push_back(*id);
}

bool InputSet::holds(const std::string& path) const {
    auto id = identify(path, STDOUT_FILENO);
    return id && std::find(files_.begin(), files_.end(), *id) != files_.end();
}

}  // namespace mnd
