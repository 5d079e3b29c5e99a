// Knowing a file again under any name: the check both programs make before
// they write an output, so that no output lands on one of its own inputs.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

namespace runtime {

// A file as the file system knows it, whatever name it goes by.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool regular;   // a regular file (only those can be written over)
    bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// The file behind `name` (symbolic links followed), or behind the open
// descriptor `fd`; nothing when there is none.
std::optional<FileIdentity> identify(const std::string& name);
std::optional<FileIdentity> identify(int fd);

}  // namespace runtime
