// The whole-file writer both programs write every output with.  A name
// shows either its old file whole or its new file whole, never a part, and
// the new file is on the disk, with its folder, before success is told:
//   - Replace: a file with one name, or no file yet.  The bytes go to a new
//     file in the same folder (new_file.h), which is flushed, closed and
//     renamed over the name; it takes the old file's permission bits and,
//     where it may, its owner.  Symbolic links are followed: the file they
//     point to is replaced and the links stay.
//   - InPlace: a file with several names, or one in a folder that takes no
//     new file while the file itself may be written.  The file is opened at
//     once (so a refusal comes as early as for a replacement) and nothing
//     is written into it until the whole content is known; then the space
//     is reserved first, so a full disk fails before the old content is
//     touched, and the content goes in with one write (the old content put
//     back should a step after it fail).
//   - Stream: a device, a fifo, the standard output: bytes go out as they
//     come.  A fifo that nobody reads fails at once (ENXIO): opening never
//     waits for another process.
// Every call gives 0 or the error number; what becomes of an error is the
// caller's: the editor's run-time error, or mnd's message.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/new_file.h"

namespace runtime {

enum class WriteWay { Replace, InPlace, Stream };

class WholeFile {
public:
    WholeFile() = default;
    // An output that was not finished is dropped: its old file stays.
    ~WholeFile() { drop(); }
    WholeFile(WholeFile&& other) noexcept { *this = std::move(other); }
    WholeFile& operator=(WholeFile&& other) noexcept;

    // Create or replace the file `name` (not empty).
    int open(const std::string& name);
    // Write to the standard output `fd` (never closed here).
    int openStandard(int fd);
    // More bytes of the file.
    int write(const std::uint8_t* data, std::size_t size);
    // The file in place under its name and on the disk: complete, then
    // putInPlace (a failure of either drops it).
    int finish();
    // Every byte on the disk and the file closed, not yet under its name
    // (several outputs may be completed first and then put in place together).
    int complete();
    // The completed file under its name, and that on the disk.
    int putInPlace();
    // Give up: the name keeps its old file (or none); nothing stays behind.
    void drop();

    // Not a regular file: a write may wait for another process.
    bool mayBlock() const { return way_ == WriteWay::Stream && !regular_; }

private:
    int openInPlace(const std::string& name);
    int rewriteInPlace();

    WriteWay way_ = WriteWay::Stream;
    // Replace: the new file, on the heap so that its place stays fixed while
    // signal handlers may drop it.
    std::unique_ptr<NewFile> fresh_;
    std::string target_;   // Replace: the file the name stands for
    std::string path_;     // InPlace: the name the file was opened by
    int fd_ = -1;          // InPlace and Stream: the file itself
    bool standard_ = false;
    bool regular_ = false;
    bool created_ = false;              // InPlace: the open made the file
    std::vector<std::uint8_t> held_;    // InPlace: the content, until finish
};

// The folder of `path`, with its slash: "" for a plain name.
std::string folderOf(const std::string& path);

}  // namespace runtime
