#include "mnd/sheet.h"

#include <algorithm>
#include <filesystem>

#include "mnd/png_encode.h"
#include "mnd/sheet_font.h"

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

std::string fittedLabel(const std::string& name, int width, int labelScale) {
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
