#include "mnd/check.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "formats/level_format.h"
#include "formats/picture_format.h"
#include "formats/picture_read.h"
#include "mnd/kind_names.h"
#include "mnd/reach.h"

namespace mnd {

namespace {
using Bytes = std::vector<std::uint8_t>;
constexpr int MaxListedCellBytes = 10;

std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string sizeError(const InputFile& file, std::size_t expected) {
    if (file.cut) return format("size is more than %zu bytes, not %zu", KeptBytes, expected);
    return format("size is %zu bytes, not %zu", file.bytes.size(), expected);
}

// ---- levels -------------------------------------------------------------

void checkLevelBytes(const InputFile& file, CheckResult& result) {
    const Bytes& b = file.bytes;
    if (file.cut || b.size() != formats::LevelFileSize) result.errors.push_back(sizeError(file, formats::LevelFileSize));
    const std::string_view magic(reinterpret_cast<const char*>(b.data()), std::min(b.size(), formats::LevelMagic.size()));
    if (magic != formats::LevelMagic) result.errors.push_back("magic is not \"MNDLEVEL\"");
    // Each cell byte outside 1..5, with the place the editor's position
    // display gives its cell: column 01..78, row 01..19.
    // A file that is no level at all would give a line for nearly every
    // cell: the first few are listed, the rest counted.
    const std::size_t end = std::min(b.size(), formats::LevelCellsOffset + formats::CellCount);
    int stray = 0;
    for (std::size_t at = formats::LevelCellsOffset; at < end; ++at) {
        if (formats::isCellKind(b[at]) || ++stray > MaxListedCellBytes) continue;
        const std::size_t cell = at - formats::LevelCellsOffset;
        result.errors.push_back(format("cell byte %u at offset %zu ([%02zux%02zu]) is not a kind 1..5",
                                       static_cast<unsigned>(b[at]), at, cell / formats::Height + 1,
                                       cell % formats::Height + 1));
    }
    if (stray > MaxListedCellBytes)
        result.errors.push_back(format("%d more cell bytes are not a kind 1..5", stray - MaxListedCellBytes));
}

// ---- pictures -----------------------------------------------------------

// The header fields that make a picture the editor's 8-bit, 78 x 19,
// uncompressed layout, each with its name.
struct HeaderCheck {
    formats::PictureField field;
    const char* name;
};
constexpr HeaderCheck PictureHeader[] = {
    {formats::PixelOffsetField, "pixel offset"},
    {formats::InfoHeaderSizeField, "header size"},
    {formats::WidthField, "width"},
    {formats::HeightField, "height"},
    {formats::PlanesField, "planes"},
    {formats::BitsPerPixelField, "bits per pixel"},
    {formats::CompressionField, "compression"},
};
constexpr std::size_t HeaderEnd = formats::CompressionField.offset + formats::CompressionField.width;

void checkPictureBytes(const InputFile& file, CheckResult& result) {
    const Bytes& b = file.bytes;
    if (file.cut || b.size() != formats::PictureSize) result.errors.push_back(sizeError(file, formats::PictureSize));

    std::string wrong;
    if (b.size() < HeaderEnd) {
        wrong = "header cut short";
    } else {
        for (const HeaderCheck& check : PictureHeader) {
            const formats::PictureField& f = check.field;
            const std::uint32_t v = formats::fieldValue(b, f);
            if (v == f.value) continue;
            // Height is signed: a negative one is a top-down picture.
            const long long shown = f.width == 4 ? static_cast<std::int32_t>(v) : static_cast<long long>(v);
            wrong += (wrong.empty() ? "" : ", ") + format("%s %lld", check.name, shown);
        }
    }
    if (!wrong.empty()) result.errors.push_back("not an 8-bit 78x19 uncompressed BMP: " + wrong);

    // Pixels whose index is none of the five, counted per index; filler
    // bytes are no pixels.
    std::array<int, 256> strays{};
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c) {
            const std::size_t at = formats::pixelOffset(c, r);
            if (at < b.size() && formats::IndexKind[b[at]] == 0) ++strays[b[at]];
        }
    for (int index = 0; index < 256; ++index)
        if (strays[index] > 0)
            result.errors.push_back(format("pixel index 0x%02X is none of the five: %d pixel%s", index,
                                           strays[index], strays[index] == 1 ? "" : "s"));
}

// The colours the picture's own table gives the five indexes its pixels
// use.  The editor goes by the index alone: where an index looks like
// another kind, what the editor reads is not what the picture shows.
void checkColourTable(const InputFile& file, CheckResult& result) {
    const Bytes& b = file.bytes;
    std::array<bool, 256> used{};
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r)
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c)
            if (const std::size_t at = formats::pixelOffset(c, r); at < b.size()) used[b[at]] = true;
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) {
        const std::uint8_t index = formats::KindIndex[kind];
        const std::size_t at = formats::ColourTableOffset + 4 * std::size_t{index};
        if (!used[index] || at + 3 > b.size()) continue;
        const std::uint8_t shown = formats::nearestKind(b[at + 2], b[at + 1], b[at]);
        if (shown == kind) continue;
        result.warnings.push_back(format("index 0x%02X is %s in this picture's colours; the editor reads it as %s "
                                         "(mnd normalize writes the picture as it looks)",
                                         index, KindNames[shown].colour, KindNames[kind].cell));
    }
}

// ---- the maze -----------------------------------------------------------

void checkMaze(const formats::Grid& grid, CheckResult& result) {
    // Cells are stored column by column: element i is column 2 + i / 19,
    // row 3 + i % 19.
    std::size_t player = 0;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        switch (grid.cells[i]) {
            case formats::Player: ++result.players, player = i; break;
            case formats::Goal: ++result.goals; break;
            case formats::Obstacle: ++result.obstacles; break;
            default: break;
        }
    }
    const int playerColumn = formats::FirstColumn + static_cast<int>(player) / formats::Height;
    const int playerRow = formats::FirstRow + static_cast<int>(player) % formats::Height;
    if (result.players == 0) result.errors.push_back("no player");
    if (result.players > 1) result.errors.push_back(format("%d players, one allowed", result.players));
    if (result.goals == 0) result.errors.push_back("no goal");
    if (result.players != 1 || result.goals == 0) return;

    result.minObstaclesToGoal = fewestObstaclesToGoal(grid, playerColumn, playerRow);
    if (!result.minObstaclesToGoal) {
        result.warnings.push_back("no goal can be reached from the player");
    } else if (result.count && *result.minObstaclesToGoal > *result.count) {
        result.warnings.push_back(format("reaching a goal needs %d obstacle%s eaten, the level allows %d",
                                         *result.minObstaclesToGoal, *result.minObstaclesToGoal == 1 ? "" : "s",
                                         *result.count));
    }
}

// How check reads a file: a picture the decoder recognises, one that goes by
// the fixed layout (the editor's own, or "BM" in a form no decoder knows),
// or a level.
enum class CheckedAs { DecodedPicture, FixedLayoutPicture, Level };

CheckedAs checkedAs(const InputFile& file) {
    const formats::PictureType type = formats::pictureTypeOf(file.bytes);
    if (type.format != formats::PictureFormat::None && !type.canonical) return CheckedAs::DecodedPicture;
    return type.canonical || formats::hasPictureSignature(file.bytes) ? CheckedAs::FixedLayoutPicture : CheckedAs::Level;
}

// The maze checkFile looks at, or why a picture gives none: a picture as the
// editor's import reads it (decoded, or by the fixed layout), else a level.
formats::PictureRead checkedRead(const InputFile& file, CheckedAs as) {
    if (as != CheckedAs::Level) return formats::readPicture(file.bytes);
    return {{}, formats::decodeLevel(file.bytes), {}};
}
}  // namespace

std::optional<formats::Grid> checkedMaze(const InputFile& file) { return checkedRead(file, checkedAs(file)).grid; }

CheckResult checkFile(const InputFile& file, bool strict) {
    CheckResult result;
    result.file = file.name;
    const CheckedAs as = checkedAs(file);
    const formats::PictureType type = formats::pictureTypeOf(file.bytes);
    result.type = as == CheckedAs::Level ? FileType::Level : FileType::Picture;
    result.format = as == CheckedAs::Level ? "level"
                    : type.format == formats::PictureFormat::None ? "BMP of a form no decoder knows"
                                                                  : formats::pictureTypeName(type);
    if (as == CheckedAs::Level) {
        if (auto count = obstacleCountOf(file)) result.count = *count;
        checkLevelBytes(file, result);
    } else if (as == CheckedAs::FixedLayoutPicture) {
        checkPictureBytes(file, result);
        if (type.canonical) checkColourTable(file, result);
    }
    const formats::PictureRead read = checkedRead(file, as);
    if (!read.grid) {
        result.trouble = read.error;
        return result;
    }
    checkMaze(*read.grid, result);
    if (strict) {
        result.errors.insert(result.errors.end(), result.warnings.begin(), result.warnings.end());
        result.warnings.clear();
    }
    return result;
}

}  // namespace mnd
