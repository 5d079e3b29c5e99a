// Reading the files named on the command line, and knowing them again: no
// output may land on any of them, under any name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/picture_read.h"
#include "runtime/same_file.h"

namespace mnd {

constexpr const char* StandardStream = "-";  // standard input / output

struct InputFile {
    std::string name;                 // as given; "-" is the standard input
    std::vector<std::uint8_t> bytes;  // the first KeptBytes bytes at most
    bool cut = false;                 // there was more than that: reading stopped
};

// The most of a file any format reads (a picture that is decoded); reading
// stops after this much, so that even an endless device gives an answer.
constexpr std::size_t KeptBytes = formats::PictureFileMax;

// The file's bytes, or nothing after "mnd: NAME: reason" on standard error.
std::optional<InputFile> readInput(const std::string& name);

// The files standing behind the names given as inputs (those that exist;
// the standard input when it is a regular file).
class InputSet {
public:
    void add(const std::string& name);
    // Does the output `path` (followed through symbolic links; "-" the
    // standard output) name one of them?
    bool holds(const std::string& path) const;

private:
    std::vector<runtime::FileIdentity> files_;
};

}  // namespace mnd
