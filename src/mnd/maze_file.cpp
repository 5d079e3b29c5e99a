#include "mnd/maze_file.h"

#include "formats/level_format.h"
#include "formats/picture_format.h"

namespace mnd {

namespace {
constexpr std::uint8_t PictureSignature[] = {'B', 'M'};
constexpr std::size_t CountOffset = formats::LevelFileSize - 1;  // 1490
}  // namespace

FileType fileTypeOf(const InputFile& file) {
    const auto& b = file.bytes;
    const bool picture = b.size() >= 2 && b[0] == PictureSignature[0] && b[1] == PictureSignature[1];
    return picture ? FileType::Picture : FileType::Level;
}

const char* fileTypeName(FileType type) { return type == FileType::Picture ? "picture" : "level"; }

formats::Grid gridOf(const InputFile& file, FileType type) {
    return type == FileType::Picture ? formats::decodePicture(file.bytes) : formats::decodeLevel(file.bytes);
}

std::optional<std::uint8_t> obstacleCountOf(const InputFile& file, FileType type) {
    if (type == FileType::Picture || file.bytes.size() <= CountOffset) return std::nullopt;
    return file.bytes[CountOffset];
}

}  // namespace mnd
