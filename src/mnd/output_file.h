// Writing an output of mnd: whole or not at all, and never over an input.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mnd/input_file.h"
#include "runtime/whole_file.h"

namespace mnd {

// Whether an output may go to a terminal: text may, binary formats not.
enum class Content { Text, Binary };

// An output written piece by piece, through the whole-file writer the editor
// saves with (runtime/whole_file.h): a file appears only once it is whole
// and on the disk, when putInPlace puts it under its name; links, second
// names and permission bits stay.  Dropped, or destroyed before that, it
// leaves the old file and nothing beside it.  The standard output ("-")
// takes the bytes as they come.  Every failure is reported once, as
// "mnd: PATH: reason", and every later call gives false.
class OutputStream {
public:
    OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    ~OutputStream() { drop(); }

    // Refused when `path` names one of `inputs`, whatever the name, and for
    // binary content on a terminal.
    bool open(const std::string& path, const InputSet& inputs, Content content = Content::Binary);
    bool write(std::span<const std::uint8_t> bytes);
    // Every byte handed to the file and the file closed, not yet under its name.
    bool close();
    // The closed file under its name.
    bool putInPlace();
    // Give the output up: a temporary file is removed.
    void drop();

    const std::string& path() const { return path_; }
    bool failed() const { return failed_; }

private:
    bool flush();
    bool fail(int err);

    std::string path_;
    runtime::WholeFile file_;
    bool open_ = false;       // opened and not yet closed
    bool closed_ = false;     // closed, waiting for putInPlace
    std::vector<std::uint8_t> buffer_;
    bool failed_ = false;
};

// Write `bytes` to `path` at once, as an OutputStream does.  False after
// "mnd: PATH: reason".
bool writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, const InputSet& inputs,
                 Content content = Content::Binary);

// One output a run is to write, and what it is made from (an input, or
// "--sheet").
struct PlannedOutput {
    std::string path;
    std::string from;
};

// Are `outputs` all different files, whatever names they go by?  False
// after "mnd: OUT: the output of both A and B; nothing written" for the
// first two that are one file.  The standard output may take several, and
// an output that is one of `inputs` is left to the refusal of each write.
bool outputsDistinct(const std::vector<PlannedOutput>& outputs, const InputSet& inputs);

// The default name of an output made from `input`: its name with the
// extension `extension` (".bmp") in place of its own, inside `dir` when
// that is not empty.  The standard input gives the standard output.
std::string outputNameFor(const std::string& input, const std::string& extension, const std::string& dir);

}  // namespace mnd
