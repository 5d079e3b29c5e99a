// The renderer on a terminal of 24 rows: the model is drawn folded, one row
// left out (fold.h).  When the row left out changes (the title gives way to
// the menu, the menu to the editor, a dialogue scrolls), the rows between
// the old and the new one show their neighbours now: they are either moved
// on the terminal with delete-line and insert-line, or drawn again, which
// ever takes fewer bytes.
#include <algorithm>

#include "terminal/fold.h"
#include "terminal/render.h"

namespace terminal {

namespace {
constexpr const char* DeleteLine = "\x1b[M";   // rows below move up, a blank last row
constexpr const char* InsertLine = "\x1b[L";   // rows from here move down, the last one lost
}  // namespace

void Renderer::drawFolded(std::string& out, const Screen& screen, bool ending, bool cleared) {
    const int fold = foldedRow(screen, ending || screen.cursorVisible);
    Screen& view = foldedView_ ? *foldedView_ : foldedView_.emplace();
    foldScreen(screen, fold, view);
    if (cleared || fold == fold_ || fold_ == 0) {
        fold_ = fold;
        drawChanges(out, view);
        placeCursor(out, view);
        return;
    }
    // Both ways, measured: the rows moved, then what still differs; or the
    // differences alone.
    Renderer moved = *this;
    std::string viaShift;
    moved.shiftRows(viaShift, fold_, fold);
    moved.drawChanges(viaShift, view);
    moved.placeCursor(viaShift, view);
    std::string redrawn;
    drawChanges(redrawn, view);
    placeCursor(redrawn, view);
    if (viaShift.size() < redrawn.size()) {
        *this = moved;
        out += viaShift;
    } else {
        out += redrawn;
    }
    fold_ = fold;
}

// The terminal rows between model rows `oldFold` and `newFold` move by one
// towards the old left-out row; the row that then shows a line not on the
// terminal yet is left blank for the drawing.
void Renderer::shiftRows(std::string& out, int oldFold, int newFold) {
    plainVideo(out);   // new lines take the black background, no reverse video
    if (newFold < oldFold) {   // terminal rows newFold..oldFold-1 move up
        deleteLine(out, newFold);
        if (oldFold - 1 < FoldedRows) insertLine(out, oldFold - 1);
    } else {                   // terminal rows oldFold..newFold-1 move down
        insertLine(out, oldFold);
        if (newFold <= FoldedRows) deleteLine(out, newFold);
    }
}

void Renderer::deleteLine(std::string& out, int row) {
    moveTo(out, 1, row);
    out += DeleteLine;
    Cell* rowStart = &shown_[static_cast<std::size_t>((row - 1) * Columns)];
    Cell* last = &shown_[static_cast<std::size_t>((FoldedRows - 1) * Columns)];
    std::copy(rowStart + Columns, last + Columns, rowStart);
    std::fill_n(last, Columns, Cell{});
    cursor_.column = 0;   // some terminals put the cursor in column 1, others leave it
}

void Renderer::insertLine(std::string& out, int row) {
    moveTo(out, 1, row);
    out += InsertLine;
    Cell* rowStart = &shown_[static_cast<std::size_t>((row - 1) * Columns)];
    Cell* last = &shown_[static_cast<std::size_t>((FoldedRows - 1) * Columns)];
    std::copy_backward(rowStart, last, last + Columns);
    std::fill_n(rowStart, Columns, Cell{});
    cursor_.column = 0;
}

}  // namespace terminal
