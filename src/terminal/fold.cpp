/*
 * Scans upward for a blank row to leave out, then builds the closed-up screen from a full copy.
 */
#include "terminal/fold.h"

#include <algorithm>

namespace terminal {

int foldedRow(const Screen& screen, bool cursorShown) {
    for (int row = Rows; row >= 1; --row) {
        if (cursorShown && row == screen.row) continue;
        // The pointer walk relies on a row's cells lying side by side.
        const Cell* first = &screen.at(1, row);
        if (std::all_of(first, first + Columns, [](const Cell& c) { return blankGlyph(c.ch); })) return row;
    }
    return 1;
}

void foldScreen(const Screen& screen, int fold, Screen& view) {
    view = screen;
    for (int t = 1; t <= FoldedRows; ++t) {
        const int from = modelRowFor(t, fold);
        // With fold 10, rows 1 to 9 stay as copied and row 10 takes model row 11.
        if (from != t) std::copy_n(&screen.at(1, from), Columns, &view.at(1, t));
    }
    std::fill_n(&view.at(1, Rows), Columns, Cell{});
    view.row = terminalRowFor(screen.row, fold);
}

}  // namespace terminal
