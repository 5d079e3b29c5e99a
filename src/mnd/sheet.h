// The contact sheet of mnd png --sheet: every maze in the order given, its
// file name under it, as many to a row as fit a sheet 1600 pixels wide.
#pragma once
#include <string>
#include <vector>

#include "formats/cells.h"
#include "mnd/image.h"

namespace mnd {

constexpr int SheetWidth = 1600;

struct SheetEntry {
    std::string label;  // the file name
    formats::Grid grid;
};

// The layout, apart for the tests.
struct SheetLayout {
    int tileWidth, tileHeight;  // one maze
    int labelScale;             // font pixels per label pixel
    int labelHeight;            // the label's band under each maze
    int perRow, rows;
    int width, height;          // the sheet; wider than 1600 only for one maze too wide for it
    int tileX(int k) const;     // top-left corner of the k-th maze
    int tileY(int k) const;
};
SheetLayout sheetLayout(int count, int scale);

Image contactSheet(const std::vector<SheetEntry>& entries, int scale);

// The label as it fits `width` pixels at `labelScale`: a long name keeps
// its end (the file's own name) behind "...".
std::string fittedLabel(const std::string& name, int width, int labelScale);

}  // namespace mnd
