// Folding: the 25-row screen on a terminal of 24 rows.  One row of the model
// is left out, the lowest one that is blank across all 80 columns and does
// not hold the visible text cursor, or the top row when there is none; the
// rows above it keep their place, the rows below move up one.  The row left
// out is the fold.  Terminals of 25 rows or more show the model as it is
// (no row left out, fold 0).
#pragma once
#include "terminal/model.h"

namespace terminal {

// Rows of the smallest terminal that still shows the whole screen folded.
constexpr int FoldedRows = Rows - 1;

// The model row a 24-row terminal leaves out of `screen`.  With
// `cursorShown` the output position's row is never chosen, whether or not
// the model shows the cursor (at the end the cursor is shown in any case).
int foldedRow(const Screen& screen, bool cursorShown);

// Model row shown on terminal row `terminalRow` (1-based) when model row
// `fold` is left out; fold 0 leaves nothing out.
constexpr int modelRowFor(int terminalRow, int fold) {
    return fold == 0 || terminalRow < fold ? terminalRow : terminalRow + 1;
}

// Terminal row that shows model row `modelRow`.  The left-out row itself
// maps to the place it would take: the row that now shows its successor
// (the last terminal row when the bottom row is left out).
constexpr int terminalRowFor(int modelRow, int fold) {
    if (fold == 0 || modelRow < fold) return modelRow;
    if (modelRow == fold) return modelRow < Rows ? modelRow : FoldedRows;
    return modelRow - 1;
}

// `screen` as a 24-row terminal shows it with model row `fold` left out:
// rows 1..24 of `view` hold what the terminal rows show, row 25 is blank,
// the output position's row is the terminal row.
void foldScreen(const Screen& screen, int fold, Screen& view);

}  // namespace terminal
