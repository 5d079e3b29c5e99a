#include "editor/mouse.h"

#include <cstdlib>

#include "editor/loop.h"
#include "editor/screen.h"
#include "maze/grid.h"

namespace editor {
namespace {

using console::MouseAction;
using console::MouseButton;

struct Point {
    int column, row;
    bool operator==(const Point&) const = default;
};

// The stroke of a left drag: from a left press on a maze cell to the next
// release.  `last` is where the pointer was last reported (maybe outside the
// maze), `placed` the cell the stroke placed on last.
struct Stroke {
    bool active = false;
    Point last{0, 0};
    Point placed{0, 0};
};
Stroke stroke;

bool isMazeCell(Point p) {
    return p.column >= formats::FirstColumn && p.column <= formats::LastColumn && p.row >= formats::FirstRow &&
           p.row <= formats::LastRow;
}

// Arrows to the cell, then Enter.
void placeAt(Point p) {
    walkCursorTo(p.column, p.row);
    placeSelection();
    stroke.placed = p;
}

// The stroke goes on from stroke.last to `to` along a straight line: every
// maze cell on it after its start gets the selection, unless it is the cell
// placed last.  True when any cell was placed.
bool drawLineTo(Point to) {
    Point at = stroke.last;
    const int dx = std::abs(to.column - at.column), dy = -std::abs(to.row - at.row);
    const int sx = at.column < to.column ? 1 : -1, sy = at.row < to.row ? 1 : -1;
    int error = dx + dy;
    bool placed = false;
    while (!(at == to)) {
        // Bresenham: step in the column, the row or both, whichever keeps
        // the line closest to the straight one.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.column += sx;
        }
        if (twice <= dx) {
            error += dx;
            at.row += sy;
        }
        if (isMazeCell(at) && !(at == stroke.placed)) {
            placeAt(at);
            placed = true;
        }
    }
    stroke.last = to;
    return placed;
}

bool press(MouseButton button, Point p) {
    if (button == MouseButton::Left) {
        // A left press begins a stroke when it is on a maze cell, and ends
        // any stroke whose release went missing.
        stroke.active = false;
        if (isMazeCell(p)) {
            stroke = Stroke{true, p, p};
            placeAt(p);
            return true;
        }
        const std::uint8_t kind = legendKindAt(p.column, p.row);
        if (kind) selectKind(kind);
        return kind != 0;
    }
    if (button == MouseButton::Right && isMazeCell(p)) {
        const std::uint8_t kind = maze::MazeGrid.at(p.column, p.row);
        if (formats::isCellKind(kind)) selectKind(kind);
        return formats::isCellKind(kind);
    }
    return false;
}

}  // namespace

void resetStroke() { stroke = Stroke{}; }

bool handleMouse(const console::MouseReport& report) {
    const Point p{report.column, report.row};
    switch (report.action) {
    case MouseAction::Press:
        return press(report.button, p);
    case MouseAction::Motion:
        if (!stroke.active || report.button != MouseButton::Left) return false;
        return drawLineTo(p);
    case MouseAction::Release:
        // The old encoding names no button: any release ends the stroke.
        stroke.active = false;
        return false;
    }
    return false;
}

}  // namespace editor
