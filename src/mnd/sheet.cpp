#include "mnd/sheet.h"

#include <algorithm>

#include "mnd/image.h"
#include "mnd/sheet_font.h"

namespace mnd {

namespace {
constexpr int Margin = 8;     // around the sheet and between the tiles
constexpr int LabelGap = 3;   // between a maze and its label
}  // namespace

int SheetLayout::tileX(int k) const { return Margin + (k % perRow) * (tileWidth + Margin); }
int SheetLayout::tileY(int k) const { return Margin + (k / perRow) * (tileHeight + labelHeight + Margin); }

SheetLayout sheetLayout(int count, int scale) {
    SheetLayout l{};
    l.tileWidth = formats::Width * scale;
    l.tileHeight = formats::Height * scale;
    l.labelScale = scale >= 4 ? 2 : 1;
    l.labelHeight = LabelGap + GlyphHeight * l.labelScale;
    l.perRow = std::max(1, (SheetWidth - Margin) / (l.tileWidth + Margin));
    l.rows = (std::max(count, 1) + l.perRow - 1) / l.perRow;
    l.width = std::max(SheetWidth, 2 * Margin + l.tileWidth);
    l.height = Margin + l.rows * (l.tileHeight + l.labelHeight + Margin);
    return l;
}

std::string fittedLabel(const std::string& name, int width, int labelScale) {
    const std::size_t fits = static_cast<std::size_t>(std::max(0, (width + labelScale) / (GlyphAdvance * labelScale)));
    if (name.size() <= fits) return name;
    constexpr std::string_view Ellipsis = "...";
    if (fits <= Ellipsis.size()) return name.substr(name.size() - fits);
    return std::string(Ellipsis) + name.substr(name.size() - (fits - Ellipsis.size()));
}

Image contactSheet(const std::vector<SheetEntry>& entries, int scale) {
    const SheetLayout l = sheetLayout(static_cast<int>(entries.size()), scale);
    Image sheet(l.width, l.height, SheetBackground);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int k = static_cast<int>(i), x = l.tileX(k), y = l.tileY(k);
        paste(sheet, mazeImage(entries[i].grid, scale), x, y);
        drawText(sheet, x, y + l.tileHeight + LabelGap, fittedLabel(entries[i].label, l.tileWidth, l.labelScale),
                 l.labelScale, LabelInk);
    }
    return sheet;
}

}  // namespace mnd
