/*
 * Tells levels from pictures by their bytes and turns either into a maze. The type from fileTypeOf
 * steers the rest: mazeOf and mazeShownBy first ask refusal, which sets that type against what the
 * command reads, and decode only when it returns an empty string. Both report a refusal or a
 * failed picture themselves, while obstacleCountOf gives nothing without a message.
 */
#include "mnd/maze_file.h"

#include <string_view>

#include "formats/level_format.h"
#include "formats/picture_read.h"
#include "mnd/diagnostics.h"

namespace mnd {

namespace {
std::string withArticle(const std::string& noun) {
    // find_first_of gives 0 only when the first character is itself a vowel; a leading 8 counts
    // too, being spoken "eight", as in "an 8-bit BMP picture".
    const bool vowel = noun[0] == '8' || noun.find_first_of("aeiouAEIOU") == 0;
    return (vowel ? "an " : "a ") + noun;
}

// Why a command that reads `reads` does not take `file`; empty when it does.
std::string refusal(const InputFile& file, Reads reads) {
    const FileType type = fileTypeOf(file);
    if (type == FileType::Picture && reads == Reads::Levels) return "is " + describe(file) + ", not a level";
    if (type == FileType::Level && reads == Reads::Pictures) return "is a level, not a picture";
    // A level or picture that gets this far is of a type the command reads, so only Neither is
    // left to refuse.
    if (type != FileType::Neither) return {};
    const char* wanted = reads == Reads::Levels     ? "a level"
                         : reads == Reads::Pictures ? "a picture (BMP or PNG)"
                                                    : "a level or a picture";
    return std::string(file.bytes.empty() ? "is empty, not " : "is not ") + wanted;
}
}  // namespace

FileType fileTypeOf(const InputFile& file) {
    const std::string_view start(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    // substr stops at the end of the data, so a file shorter than the magic just fails to match.
    if (start.substr(0, formats::LevelMagic.size()) == formats::LevelMagic) return FileType::Level;
    if (formats::pictureTypeOf(file.bytes).format != formats::PictureFormat::None) return FileType::Picture;
    return FileType::Neither;
}

std::string describe(const InputFile& file) {
    switch (fileTypeOf(file)) {
    case FileType::Level: return "a level";
    case FileType::Picture: return withArticle(formats::pictureTypeName(formats::pictureTypeOf(file.bytes)));
    case FileType::Neither: break;
    }
    return file.bytes.empty() ? "empty" : "neither a level nor a picture";
}

std::optional<formats::Grid> mazeOf(const InputFile& file, Reads reads) {
    if (const std::string why = refusal(file, reads); !why.empty()) {
        reportFileError(file.name, why);
        return std::nullopt;
    }
    if (fileTypeOf(file) == FileType::Level) return formats::decodeLevel(file.bytes);
    formats::PictureRead read = formats::readPicture(file.bytes);
    if (!read.grid) reportFileError(file.name, read.error);
    return read.grid;
}

std::optional<formats::Grid> mazeShownBy(const InputFile& file) {
    if (const std::string why = refusal(file, Reads::Pictures); !why.empty()) {
        reportFileError(file.name, why);
        return std::nullopt;
    }
    formats::PictureRead read = formats::readPictureByColour(file.bytes);
    if (!read.grid) reportFileError(file.name, read.error);
    return read.grid;
}

std::optional<std::uint8_t> obstacleCountOf(const InputFile& file) {
    // A file of exactly LevelCountOffset bytes ends right before the count, hence <= and not <.
    if (fileTypeOf(file) != FileType::Level || file.bytes.size() <= formats::LevelCountOffset) return std::nullopt;
    return file.bytes[formats::LevelCountOffset];
}

}  // namespace mnd
