#include "mnd/palette_file.h"

#include <cstdio>

#include "formats/kind_look.h"
#include "mnd/kind_names.h"

namespace mnd {

namespace {
using Bytes = std::vector<std::uint8_t>;

void append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

std::string line(const char* pattern, auto... values) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

constexpr int Kinds = formats::Goal - formats::Wall + 1;

// GIMP's palette: a header, then "R G B<tab>name" per colour.
Bytes gimpPalette() {
    Bytes out;
    append(out, "GIMP Palette\nName: Meandrion maze\nColumns: 5\n#\n");
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) {
        const formats::Rgb c = formats::pictureColour(kind);
        append(out, line("%3u %3u %3u\t%s\n", c.r, c.g, c.b, KindNames[kind].name));
    }
    return out;
}

// Photoshop's colour table: 256 red, green, blue triples, then the number
// of colours in use and the transparent index (none: 0xFFFF), big-endian.
Bytes photoshopTable() {
    Bytes out(256 * 3, 0);
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) {
        const formats::Rgb c = formats::pictureColour(kind);
        const std::size_t at = 3 * static_cast<std::size_t>(kind - formats::Wall);
        out[at] = c.r, out[at + 1] = c.g, out[at + 2] = c.b;
    }
    out.insert(out.end(), {0, Kinds, 0xFF, 0xFF});
    return out;
}

// The JASC palette: its magic, version, count, then "R G B" per colour,
// each line ended by CR LF.
Bytes jascPalette() {
    Bytes out;
    append(out, line("JASC-PAL\r\n0100\r\n%d\r\n", Kinds));
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind) {
        const formats::Rgb c = formats::pictureColour(kind);
        append(out, line("%u %u %u\r\n", c.r, c.g, c.b));
    }
    return out;
}
}  // namespace

std::optional<Bytes> paletteFile(const std::string& format) {
    if (format == "gpl") return gimpPalette();
    if (format == "act") return photoshopTable();
    if (format == "pal") return jascPalette();
    return std::nullopt;
}

bool paletteIsText(const std::string& format) { return format != "act"; }

}  // namespace mnd
