#include "mnd/sheet.h"

#include <algorithm>
#include <filesystem>

#include "mnd/png_encode.h"
#include "mnd/sheet_font.h"
#include "formats/utf8.h"

namespace mnd {

namespace {
constexpr int Margin = 8;     // around the sheet and between the tiles
constexpr int LabelGap = 3;   // between a maze and its label
}  // namespace

int SheetLayout::tileX(int k) const { return Margin + (k % perRow) * (tileWidth + Margin); }
int SheetLayout::tileY(int k) const { return top + (k / perRow) * bandHeight; }

SheetLayout sheetLayout(int count, int scale) {
    SheetLayout l{};
    l.scale = scale;
    l.tileWidth = formats::Width * scale;
    l.tileHeight = formats::Height * scale;
    l.labelScale = scale >= 4 ? 2 : 1;
    l.labelHeight = LabelGap + GlyphHeight * l.labelScale;
    l.perRow = std::max(1, (SheetWidth - Margin) / (l.tileWidth + Margin));
    l.rows = (std::max(count, 1) + l.perRow - 1) / l.perRow;
    l.width = std::max(SheetWidth, 2 * Margin + l.tileWidth);
    l.top = Margin;
    l.bandHeight = l.tileHeight + l.labelHeight + Margin;
    l.height = l.top + l.rows * l.bandHeight;
    return l;
}

int mostPerSheet(int scale) {
    const SheetLayout l = sheetLayout(1, scale);
    return l.perRow * ((PngRowLimit - l.top) / l.bandHeight);
}

void drawBand(Image& band, const SheetLayout& l, std::span<const SheetEntry> row) {
    std::fill(band.pixels.begin(), band.pixels.end(), SheetBackground);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int x = l.tileX(static_cast<int>(i));
        drawMaze(band, row[i].grid, l.scale, x, 0);
        drawText(band, x, l.tileHeight + LabelGap, fittedLabel(row[i].label, l.tileWidth, l.labelScale), l.labelScale,
                 LabelInk);
    }
}

namespace {
// The Polish letters, each drawn as its letter without the mark (as the
// editor's own Polish texts are written).
constexpr struct {
    char32_t letter;
    char plain;
} PolishLetters[] = {
    {U'\u0105', 'a'}, {U'\u0107', 'c'}, {U'\u0119', 'e'}, {U'\u0142', 'l'}, {U'\u0144', 'n'}, {U'\u00f3', 'o'},
    {U'\u015b', 's'}, {U'\u017a', 'z'}, {U'\u017c', 'z'}, {U'\u0104', 'A'}, {U'\u0106', 'C'}, {U'\u0118', 'E'},
    {U'\u0141', 'L'}, {U'\u0143', 'N'}, {U'\u00d3', 'O'}, {U'\u015a', 'S'}, {U'\u0179', 'Z'}, {U'\u017b', 'Z'},
};

// A name as the font draws it, one glyph a character: a name typed in
// UTF-8 ("łąka.mnd") as "laka.mnd", another character as one "?", and
// each byte that is no UTF-8 as a "?" of its own.
std::string drawnName(std::string_view name) {
    std::string out;
    formats::Utf8Reader reader;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(name[i]);
        switch (reader.take(byte)) {
        case formats::Utf8Reader::Complete: {
            const char32_t c = reader.character();
            char shown = c < 0x80 ? static_cast<char>(c) : '?';
            for (const auto& p : PolishLetters)
                if (p.letter == c) shown = p.plain;
            out.push_back(shown);
            break;
        }
        case formats::Utf8Reader::Incomplete:
            break;
        case formats::Utf8Reader::Broken:
            out.push_back('?');
            break;
        case formats::Utf8Reader::Interrupted:
            out.push_back('?');   // the bytes before this one
            --i;                  // and this one afresh
            break;
        }
    }
    if (reader.midway()) out.push_back('?');   // cut short at the end
    return out;
}
}  // namespace

std::string fittedLabel(const std::string& typed, int width, int labelScale) {
    const std::string name = drawnName(typed);
    const std::size_t fits = static_cast<std::size_t>(std::max(0, (width + labelScale) / (GlyphAdvance * labelScale)));
    if (name.size() <= fits) return name;
    constexpr std::string_view Ellipsis = "...";
    if (fits <= Ellipsis.size()) return name.substr(name.size() - fits);
    return std::string(Ellipsis) + name.substr(name.size() - (fits - Ellipsis.size()));
}

std::string sheetPageName(const std::string& name, int page) {
    if (page <= 1) return name;
    const std::filesystem::path path(name);
    std::filesystem::path numbered = path.stem();
    numbered += "-";
    numbered += std::to_string(page);
    numbered += path.extension();
    return (path.parent_path() / numbered).string();
}

}  // namespace mnd
