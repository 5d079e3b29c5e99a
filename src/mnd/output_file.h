// Writing an output of mnd: whole or not at all, and never over an input.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "mnd/input_file.h"

namespace mnd {

// Whether an output may go to a terminal: text may, binary formats not.
enum class Content { Text, Binary };

// Write `bytes` to `path` ("-" the standard output).  A file appears whole:
// the bytes go to a temporary file beside it, which is then renamed onto
// the name.  Refused when `path` names one of `inputs`, whatever the name,
// and for binary content on a terminal.  False after "mnd: PATH: reason".
bool writeOutput(const std::string& path, std::span<const std::uint8_t> bytes, const InputSet& inputs,
                 Content content = Content::Binary);

// The default name of an output made from `input`: its name with the
// extension `extension` (".bmp") in place of its own, inside `dir` when
// that is not empty.  The standard input gives the standard output.
std::string outputNameFor(const std::string& input, const std::string& extension, const std::string& dir);

}  // namespace mnd
