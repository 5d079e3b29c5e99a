// What a file given to mnd holds: a level or a picture (by its content) and
// the maze the editor would make of it.
#pragma once
#include <cstdint>
#include <optional>

#include "formats/cells.h"
#include "mnd/input_file.h"

namespace mnd {

enum class FileType { Level, Picture };

// A picture starts with "BM"; anything else is read as a level.
FileType fileTypeOf(const InputFile& file);
const char* fileTypeName(FileType type);  // "level", "picture"

// The cells, read as the editor reads them: menu choice 2 for a level,
// choice 3 for a picture.
formats::Grid gridOf(const InputFile& file, FileType type);

// A level's obstacle count: its last byte; nothing for a picture or for a
// level too short to hold one.
std::optional<std::uint8_t> obstacleCountOf(const InputFile& file, FileType type);

}  // namespace mnd
