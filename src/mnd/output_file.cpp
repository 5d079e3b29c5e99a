#include "mnd/output_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "mnd/diagnostics.h"

namespace mnd {

namespace {
constexpr std::size_t BufferBytes = 64 * 1024;  // bytes gathered before each write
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
    if (buffer_.size() + bytes.size() > BufferBytes && !flush()) return false;
    if (bytes.size() >= BufferBytes) {
        if (int err = file_.write(bytes.data(), bytes.size())) return fail(err);
        return true;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool OutputStream::close() {
    if (!flush()) return false;
    open_ = false;
    if (int err = file_.complete()) return fail(err);
    closed_ = true;
    return true;
}

bool OutputStream::putInPlace() {
    if (failed_ || !closed_) return false;  // not closed yet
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

std::string outputNameFor(const std::string& input, const std::string& extension, const std::string& dir) {
    if (input == StandardStream && dir.empty()) return StandardStream;
    std::filesystem::path name = input == StandardStream ? std::filesystem::path("stdin")
                                                         : std::filesystem::path(input);
    name.replace_extension(extension);
    if (dir.empty()) return name.string();
    return (std::filesystem::path(dir) / name.filename()).string();
}

}  // namespace mnd
