/*
 * Turns a stat or fstat result into a device and inode pair; both lookups share one helper, and
 * any failure, not just a missing file, gives nothing.
 */
#include "runtime/same_file.h"

#include <sys/stat.h>

namespace runtime {

namespace {
std::optional<FileIdentity> identityOf(int result, const struct stat& st) {
    if (result != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, S_ISREG(st.st_mode)};
}
}  // namespace

std::optional<FileIdentity> identify(const std::string& name) {
    struct stat st{};
    return identityOf(::stat(name.c_str(), &st), st);
}

std::optional<FileIdentity> identify(int fd) {
    struct stat st{};
    return identityOf(::fstat(fd, &st), st);
}

}  // namespace runtime
