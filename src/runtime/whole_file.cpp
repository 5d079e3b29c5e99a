#include "runtime/whole_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "runtime/signals_held.h"
#include "runtime/system_calls.h"

namespace runtime {

namespace {
constexpr int MaxLinkHops = 40;   // symbolic links followed before giving up

int statRetrying(const char* path, struct stat& st) {
    return retryInterrupted([&] { return ::stat(path, &st); });
}

// The file `name` stands for, into `path`: symbolic links in its last part
// followed, so the file they point to is replaced and the links stay.  0,
// or the error number when a link cannot be read (never the link itself
// replaced instead).
int followLinks(const std::string& name, std::string& path) {
    path = name;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st{};
        if (retryInterrupted([&] { return ::lstat(path.c_str(), &st); }) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        char to[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        if (n < 0) return errno;
        if (n == 0 || n >= static_cast<ssize_t>(sizeof to)) return ENAMETOOLONG;
        std::string next(to, static_cast<std::size_t>(n));
        path = next[0] == '/' ? next : folderOf(path) + next;
    }
    return ELOOP;
}

// `bytes` over the file from its start: 0 or the error number.
int writeAt(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = retryInterrupted(
            [&] { return ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done)); });
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The content of the file at `path` as it is, to put back after a failed
// rewrite (empty for an empty file); nothing when it cannot be read (or is
// larger than anything the programs write).
std::optional<std::vector<std::uint8_t>> readBack(const std::string& path) {
    constexpr std::size_t Largest = 64u << 20;
    int fd = openFile(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= Largest) {
        bytes.emplace(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = retryInterrupted([&] { return ::read(fd, bytes->data() + done, bytes->size() - done); });
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done != bytes->size()) bytes.reset();
    }
    ::close(fd);
    return bytes;
}

// Errors by which a folder refuses a new file (as opposed to failing).
bool refusesNewFile(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// Errors by which a file system says it cannot reserve space ahead.
bool cannotReserve(int err) { return err == EOPNOTSUPP || err == ENOSYS; }
}  // namespace

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

WholeFile& WholeFile::operator=(WholeFile&& other) noexcept {
    if (this == &other) return *this;
    drop();
    way_ = other.way_;
    fresh_ = std::move(other.fresh_);
    target_ = std::move(other.target_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    standard_ = other.standard_;
    regular_ = other.regular_;
    created_ = other.created_;
    held_ = std::move(other.held_);
    return *this;
}

int WholeFile::open(const std::string& name) {
    if (int err = followLinks(name, target_)) return err;
    struct stat old{};
    const bool exists = statRetrying(target_.c_str(), old) == 0;
    // Anything but a regular file with one name is written in place: a
    // device or fifo cannot be replaced, and replacing one name of a file
    // with several would split it from the others.  So is a name that
    // cannot even be looked at: the open says why.
    if ((!exists && errno != ENOENT) || (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1)))
        return openInPlace(name);

    // An existing file must be writable itself, as it would be for an open.
    int existing = -1;
    if (exists) {
        existing = openFile(target_.c_str(), O_WRONLY);
        if (existing < 0) return errno;
    }
    auto fresh = std::make_unique<NewFile>();
    const mode_t mode = exists ? old.st_mode & 07777 : 0666;
    if (int err = createNewFile(*fresh, folderOf(target_).c_str(), mode, true)) {
        // A folder that takes no new file, over a file that may be written:
        // that file is rewritten in place.
        if (existing >= 0 && refusesNewFile(err)) {
            way_ = WriteWay::InPlace;
            path_ = target_;
            fd_ = existing;
            regular_ = true;
            return 0;
        }
        if (existing >= 0) ::close(existing);
        return err;
    }
    if (exists) {
        // The old file's permission bits exactly (the umask took some at
        // the creation) and, where we may give it, its owner.
        ::fchmod(fresh->fd, mode);
        [[maybe_unused]] int owned = ::fchown(fresh->fd, old.st_uid, old.st_gid);
        ::close(existing);
    }
    fresh_ = std::move(fresh);
    way_ = WriteWay::Replace;
    return 0;
}

int WholeFile::openInPlace(const std::string& name) {
    path_ = name;
    fd_ = openNotWaiting(name.c_str(), O_WRONLY);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = openNotWaiting(name.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        created_ = fd_ >= 0;
    }
    if (fd_ < 0) return errno;
    struct stat st{};
    if (retryInterrupted([&] { return ::fstat(fd_, &st); }) != 0) return errno;
    regular_ = S_ISREG(st.st_mode);
    way_ = regular_ ? WriteWay::InPlace : WriteWay::Stream;
    return 0;
}

int WholeFile::openStandard(int fd) {
    fd_ = fd;
    standard_ = true;
    regular_ = isRegular(fd);
    way_ = WriteWay::Stream;
    return 0;
}

int WholeFile::write(const std::uint8_t* data, std::size_t size) {
    switch (way_) {
    case WriteWay::Replace:
        return writeAll(fresh_->fd, data, size);
    case WriteWay::InPlace:
        held_.insert(held_.end(), data, data + size);
        return 0;
    case WriteWay::Stream:
        return writeAll(fd_, data, size);
    }
    return EBADF;
}

// Each step drops the output when it fails, and putInPlace in any case.
int WholeFile::finish() {
    int err = complete();
    return err ? err : putInPlace();
}

// A replacement: every byte on the disk, then a temporary name, so that the
// file can be closed before it is renamed.  Until the rename the target is
// untouched.
int WholeFile::complete() {
    int err = 0;
    if (way_ == WriteWay::Replace) {
        NewFile& f = *fresh_;
        err = syncFile(f.fd);
        if (!err) err = nameTemporarily(f);
        if (!err) err = closeNewFile(f);
    } else if (way_ == WriteWay::Stream && regular_) {
        err = syncFile(fd_);   // a regular file behind the standard output goes to the disk too
    }
    if (err) drop();
    return err;
}

int WholeFile::putInPlace() {
    int err = 0;
    if (way_ == WriteWay::Replace) {
        err = renameNewFile(*fresh_, target_.c_str());
        if (!err) err = syncFolder(folderOf(target_).c_str());
    } else if (way_ == WriteWay::InPlace) {
        err = rewriteInPlace();
    }
    drop();
    return err;
}

// The space first, then the content over the old one from its start, and
// the old tail cut.  Should a step after the first write fail, the old
// content (read beforehand where the file may be read) is put back, so the
// file is the old one or the new one, whole.  No handler comes between: a
// signal meanwhile is taken once the file is whole.
int WholeFile::rewriteInPlace() {
    SignalsHeld held;
    const auto size = static_cast<off_t>(held_.size());
    if (size > 0 && retryInterrupted([&] { return ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size); }) != 0 &&
        !cannotReserve(errno))
        return errno;
    const auto old = readBack(path_);
    int err = writeAt(fd_, held_);
    if (!err && retryInterrupted([&] { return ::ftruncate(fd_, size); }) != 0) err = errno;
    if (err) {
        if (old && writeAt(fd_, *old) == 0)
            retryInterrupted([&] { return ::ftruncate(fd_, static_cast<off_t>(old->size())); });
        return err;
    }
    if (int err = syncFile(fd_)) return err;
    // A file this open made is a new entry in its folder.
    return created_ ? syncFolder(folderOf(path_).c_str()) : 0;
}

void WholeFile::drop() {
    if (fresh_) {
        dropNewFile(*fresh_);
        fresh_.reset();
    }
    if (fd_ >= 0 && !standard_) ::close(fd_);
    fd_ = -1;
    held_.clear();
}

}  // namespace runtime
