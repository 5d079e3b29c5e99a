// The contact sheet of mnd png --sheet: every maze in the order given, its
// file name under it, as many to a row as fit a sheet 1600 pixels wide.
// A sheet is made one row of mazes (a band) at a time, so that its memory
// does not grow with the number of mazes; a pack too large for one PNG
// file goes on several pages.
#pragma once
#include <span>
#include <string>

#include "formats/cells.h"
#include "mnd/image.h"

namespace mnd {

constexpr int SheetWidth = 1600;

struct SheetEntry {
    std::string label;  // the file name
    formats::Grid grid;
};

// The layout of one page, apart for the tests.
struct SheetLayout {
    int scale;                  // pixels per cell
    int tileWidth, tileHeight;  // one maze
    int labelScale;             // font pixels per label pixel
    int labelHeight;            // the label's band under each maze
    int perRow, rows;
    int width, height;          // the page; wider than 1600 only for one maze too wide for it
    int top;                    // the margin above the first band
    int bandHeight;             // a row of mazes with their labels and the margin under them
    int tileX(int k) const;     // top-left corner of the k-th maze
    int tileY(int k) const;
};
SheetLayout sheetLayout(int count, int scale);

// The most mazes one page at `scale` holds: as many rows as keep it within
// the PNG row limit.
int mostPerSheet(int scale);

// A band of the page: the mazes of `row` (perRow at most) at their places
// in `band`, which is width x bandHeight pixels, each with its label.
void drawBand(Image& band, const SheetLayout& layout, std::span<const SheetEntry> row);

// The label as it fits `width` pixels at `labelScale`: a long name keeps
// its end (the file's own name) behind "...".  One glyph a character: a
// Polish letter as its letter without the mark, another character beyond
// ASCII as "?".
std::string fittedLabel(const std::string& name, int width, int labelScale);

// The name of page `page` (1, 2, ...) of the sheet `name`: the first is the
// name itself, the others have "-2", "-3", ... before the extension.
std::string sheetPageName(const std::string& name, int page);

}  // namespace mnd
