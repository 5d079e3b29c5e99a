// The key scripts the presentation benchmark and the render budget test play:
// each is a whole run of the program from the title screen, with a preamble
// that is not measured (title key, menu choice "1", any set-up) and the keys
// that are.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scripted_backend.h"
#include "maze/grid.h"

namespace bench {

using Bytes = std::vector<std::uint8_t>;
using script::operator+;

// Append `b` to `a` (no copy of `a`, so long scripts stay cheap to build).
inline void append(Bytes& a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); }

struct Script {
    std::string name;
    Bytes codes;            // every key code of the run, preamble included
    int measuredFrom = 2;   // first measured key (0 is the title key, 1 the menu's "1")
    // The presenters start with a blank terminal just before this key (0:
    // at the program's start, before the title screen).
    int coldFrom = 0;
};

namespace detail {
using namespace script;

// Title key, then "new maze" in the menu: the first editor screen.
inline Bytes intoEditor() { return text(" ") + text("1"); }

// One arrow step of a walk that covers the maze row by row: right along a
// row, at the edge one row down (up once the bottom row is done) and back
// the other way.  `state` carries the walker between calls.
struct Walker {
    int column = formats::FirstColumn, row = formats::FirstRow;
    int dColumn = 1, dRow = 1;

    Bytes step() {
        int next = column + dColumn;
        if (next >= formats::FirstColumn && next <= formats::LastColumn) {
            column = next;
            return dColumn > 0 ? right() : left();
        }
        // At the edge of a row: turn, and go one row on (reversing at the
        // top and bottom rows).
        dColumn = -dColumn;
        if (row + dRow < formats::FirstRow || row + dRow > formats::LastRow) dRow = -dRow;
        row += dRow;
        return dRow > 0 ? down() : up();
    }
};

// The step that undoes `arrow`.
inline Bytes reverse(const Bytes& arrow) {
    switch (arrow[1]) {
    case 72: return down();
    case 80: return up();
    case 75: return right();
    default: return left();
    }
}
}  // namespace detail

// The first editor screen, from the menu.  coldFrom 1: every presenter starts
// with a blank terminal right before "1", so this is the cost of showing the
// editor from nothing; coldFrom 0: the terminal shows the menu.
inline Script firstScreen(bool cold) {
    Script s{cold ? "first screen (cold)" : "first screen (menu)", detail::intoEditor(), 1, cold ? 1 : 0};
    return s;
}

// `count` arrow keys walking the maze (see Walker).
inline Script arrowWalk(int count) {
    Script s{"arrows x" + std::to_string(count), detail::intoEditor()};
    detail::Walker w;
    for (int i = 0; i < count; ++i) append(s.codes, w.step());
    return s;
}

// `count` keys the editor ignores: each still redraws the whole maze.
inline Script unchangedKeys(int count) {
    Script s{"unchanged 'x' x" + std::to_string(count), detail::intoEditor()};
    append(s.codes, script::repeat(script::text("x"), count));
    return s;
}

// Placements of `kind` (1..5): its digit once, then `count` times an arrow
// step along the walk and Enter, so every Enter places on a fresh cell.  The
// maze starts empty, so for Empty (2) and Player (3) a set-up that is not
// measured first lays walls along the same walk and walks back; Player then
// stands on the first cell, and since only one player may stand in the maze
// the editor turns every later Enter into Empty, which clears those walls.
// Bytes count over every key of the measured part (digit, arrows, Enters).
inline Script placements(int kind, int count) {
    using namespace script;
    static const char* const Names[] = {"", "wall", "empty", "player", "obstacle", "goal"};
    Script s{std::string("place ") + Names[kind] + " x" + std::to_string(count), detail::intoEditor()};
    int setupKeys = 0;
    if (kind == formats::Empty || kind == formats::Player) {
        detail::Walker w;
        std::vector<Bytes> path;
        append(s.codes, text("1"));
        ++setupKeys;
        for (int i = 0; i < count; ++i) {
            path.push_back(w.step());
            append(s.codes, path.back() + text("\r"));
            setupKeys += 2;
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            append(s.codes, detail::reverse(*it));
            ++setupKeys;
        }
    }
    s.measuredFrom = 2 + setupKeys;
    append(s.codes, text(std::to_string(kind)));
    detail::Walker w;
    for (int i = 0; i < count; ++i) append(s.codes, w.step() + text("\r"));
    return s;
}

// `count` times the code view: "o", then any key ("x") closes it.
inline Script codeViews(int count) {
    using namespace script;
    Script s{"code view x" + std::to_string(count), detail::intoEditor()};
    append(s.codes, repeat(text("o") + text("x"), count));
    return s;
}

// The save dialogue: ESC, a name, Enter, an obstacle count, Enter.  The
// program writes "bench.mnd" into the current directory and ends.
inline Script saveDialogue() {
    using namespace script;
    Script s{"save dialogue", detail::intoEditor()};
    append(s.codes, Bytes{Escape} + text("bench") + Bytes{Enter} + text("3") + Bytes{Enter});
    return s;
}

}  // namespace bench
