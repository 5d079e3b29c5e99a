// What a file given to mnd holds, told by its content and not its name: a
// level (the "MNDLEVEL" magic at its start), a picture (a BMP or PNG the
// picture decoder recognises), or neither; and the maze the editor would
// make of it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "formats/cells.h"
#include "mnd/input_file.h"

namespace mnd {

enum class FileType { Level, Picture, Neither };

FileType fileTypeOf(const InputFile& file);

// What the file is, for a message: "a level", "a PNG picture", "an 8-bit
// BMP picture", "empty", "neither a level nor a picture".
std::string describe(const InputFile& file);

// Which files a command reads.
enum class Reads { Levels, Pictures, LevelsAndPictures };

// The maze, read as the editor reads it: menu choice 2 for a level, choice
// 3 for a picture.  Nothing, after "mnd: FILE: reason" on standard error,
// for a file the command does not read or a picture that gives no maze.
std::optional<formats::Grid> mazeOf(const InputFile& file, Reads reads);

// The maze a picture shows, every picture read by its colours (one in the
// editor's own layout through its colour table): what mnd normalize
// writes.  Nothing, after "mnd: FILE: reason", for a file that is no
// picture or a picture that gives no maze.
std::optional<formats::Grid> mazeShownBy(const InputFile& file);

// A level's obstacle count: its last byte; nothing for a picture or for a
// level too short to hold one.
std::optional<std::uint8_t> obstacleCountOf(const InputFile& file);

}  // namespace mnd
