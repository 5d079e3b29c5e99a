/*
 * Gathers an output's bytes in a 64 KB buffer, hands them to a runtime::WholeFile and at the end
 * has the finished file put under its name. An output goes through open, write, close and
 * putInPlace in that order; open_, closed_ and failed_ hold its place, and a write, close or
 * putInPlace out of turn gives false. The first error drops the file and leaves failed_ set. The
 * functions after the class choose output names and find two planned names that mean one file.
 */
#include "mnd/output_file.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_map>

#include "mnd/diagnostics.h"

namespace mnd {

namespace {
constexpr std::size_t BufferBytes = 64 * 1024;  // bytes gathered before each write
}  // namespace

// Gives false so that a caller can return it directly. Only the first error is reported, since
// failed_ is set right after it.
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
    // write() keeps the buffer within BufferBytes, so this one reservation lasts for the whole
    // output.
    buffer_.reserve(BufferBytes);
    if (path == StandardStream) {
        if (content == Content::Binary && ::isatty(STDOUT_FILENO)) {
            reportFileError(StandardStream, "will not write binary data to a terminal");
            failed_ = true;
            return false;
        }
        std::fflush(stdout);  // what was printed before comes first
        file_.openStandard(STDOUT_FILENO);
    } else if (int err = file_.open(path)) {
        return fail(err);
    }
    open_ = true;
    return true;
}

bool OutputStream::flush() {
    if (failed_ || !open_) return false;
    if (int err = file_.write(buffer_.data(), buffer_.size())) return fail(err);
    buffer_.clear();
    return true;
}

bool OutputStream::write(std::span<const std::uint8_t> bytes) {
    if (failed_ || !open_) return false;
    // Flushing comes before a large piece is written past the buffer, so the bytes keep their
    // order. With 60000 bytes waiting, 10000 more would make 70000, over 65536: the 60000 go out
    // and the 10000 start the buffer anew.
    if (buffer_.size() + bytes.size() > BufferBytes && !flush()) return false;
    if (bytes.size() >= BufferBytes) {
        if (int err = file_.write(bytes.data(), bytes.size())) return fail(err);
        return true;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool OutputStream::close() {
    // open_ is cleared only after this, because flush() refuses an output that is not open.
    if (!flush()) return false;
    open_ = false;
    if (int err = file_.complete()) return fail(err);
    closed_ = true;
    return true;
}

bool OutputStream::putInPlace() {
    if (failed_ || !closed_) return false;  // not closed yet
    // Cleared first, so a second call gives false instead of placing the file again.
    closed_ = false;
    if (int err = file_.putInPlace()) return fail(err);
    return true;
}

void OutputStream::drop() {
    file_.drop();
    open_ = closed_ = false;
}

bool writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, const InputSet& inputs,
                 Content content) {
    OutputStream out;
    return out.open(path, inputs, content) && out.write(bytes) && out.close() && out.putInPlace();
}

namespace {
// What tells two output names apart: the file itself where it exists, else
// the folder it is to go into and its name there, else the name made whole.
struct OutputKey {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const OutputKey&) const = default;
};

struct OutputKeyHash {
    std::size_t operator()(const OutputKey& k) const {
        std::size_t h = std::hash<std::string>{}(k.name);
        for (const std::uint64_t part : {static_cast<std::uint64_t>(k.device), static_cast<std::uint64_t>(k.inode)})
            h = h * 1000003u ^ std::hash<std::uint64_t>{}(part);
        return h;
    }
};

// Two names of one existing file give equal keys with an empty name. For a file yet to be made,
// a.png and ./a.png both give the current folder and the name a.png.
OutputKey keyOf(const std::string& path) {
    if (const auto file = runtime::identify(path)) return {file->device, file->inode, {}};
    const std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    if (const auto dir = runtime::identify(folder)) return {dir->device, dir->inode, p.filename().string()};
    std::error_code ignored;
    return {0, 0, std::filesystem::absolute(p, ignored).lexically_normal().string()};
}
}  // namespace

bool outputsDistinct(const std::vector<PlannedOutput>& outputs, const InputSet& inputs) {
    // Each file met so far, with the first output that names it.
    std::unordered_map<OutputKey, std::size_t, OutputKeyHash> first;
    first.reserve(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const PlannedOutput& out = outputs[i];
        if (out.path == StandardStream || inputs.holds(out.path)) continue;
        const auto [met, added] = first.try_emplace(keyOf(out.path), i);
        if (added) continue;
        reportFileError(out.path, "the output of both " + outputs[met->second].from + " and " + out.from +
                                      "; nothing written");
        return false;
    }
    return true;
}

std::string outputNameFor(const std::string& input, const std::string& extension, const std::string& dir) {
    if (input == StandardStream && dir.empty()) return StandardStream;
    // With dir out and extension .png, x/a.mnd and y/a.mnd both become out/a.png, a clash that
    // outputsDistinct reports; the standard input becomes out/stdin.png.
    std::filesystem::path name = input == StandardStream ? std::filesystem::path("stdin")
                                                         : std::filesystem::path(input);
    name.replace_extension(extension);
    if (dir.empty()) return name.string();
    return (std::filesystem::path(dir) / name.filename()).string();
}

}  // namespace mnd
