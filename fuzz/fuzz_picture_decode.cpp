// readPicture and readPictureByColour on arbitrary bytes (the input is the
// file; the seeds are BMPs and PNGs of the standard forms): never a crash,
// a maze or a reason but not both, every cell one of the five kinds; the
// editor's own layout and every file that is no recognisable picture give
// exactly the fixed layout's maze; a picture whose header gives another
// size is refused with the size, from its header alone; read by colour, a
// picture gives the same maze or the same reason.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/picture_format.h"
#include "formats/picture_read.h"
#include "fuzz_check.h"

namespace {

void checkRead(const formats::PictureRead& read) {
    FUZZ_CHECK(read.grid.has_value() != !read.error.empty(), "a maze and a reason, or neither");
    if (!read.grid) return;
    for (std::uint8_t cell : read.grid->cells) FUZZ_CHECK(cell >= formats::Wall && cell <= formats::Goal, "a cell holds no kind");
}

std::uint32_t big32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const formats::PictureRead read = formats::readPicture(bytes);
    checkRead(read);
    const formats::PictureType type = formats::pictureTypeOf(bytes);
    FUZZ_CHECK(type.format == read.type.format && type.canonical == read.type.canonical, "the type read differs");

    if (type.format == formats::PictureFormat::None || type.canonical) {
        FUZZ_CHECK(read.grid && read.grid->cells == formats::decodePicture(bytes).cells,
                   "the fixed layout's file read otherwise");
    }
    // The header chunk of a PNG: a size other than 78 x 19 is the reason.
    if (type.format == formats::PictureFormat::Png && size >= 24 && std::string(data + 12, data + 16) == "IHDR" &&
        (big32(data + 16) != formats::Width || big32(data + 20) != formats::Height)) {
        FUZZ_CHECK(read.error.rfind("picture is ", 0) == 0, "a PNG of another size not refused by its size");
    }

    const formats::PictureRead byColour = formats::readPictureByColour(bytes);
    checkRead(byColour);
    FUZZ_CHECK((type.format == formats::PictureFormat::None) == (byColour.error == "not a BMP or PNG picture"),
               "by colour: no picture not said, or said of a picture");
    // A picture that is decoded either way reads the same both ways.
    if (type.format != formats::PictureFormat::None && !type.canonical) {
        FUZZ_CHECK(byColour.error == read.error, "by colour: another reason");
        FUZZ_CHECK(!read.grid || byColour.grid->cells == read.grid->cells, "by colour: another maze");
    }
    return 0;
}
