// The byte floor: the fewest bytes any presenter could send to bring the
// terminal from one key's screen to the next, computed by the bench on its
// own (it shares no code with the renderer).
//
// The terminal is the one the renderer drives: autowrap off, black
// background, 16 foreground colours by SGR (5 bytes each), and glyphs in
// UTF-8 or, on a terminal without it, one byte each with the full block a
// blank in reverse video (Look).  Moves: CUP, CHA, CUF, CUB, CUU, CUD, LF, CR, BS, and re-sending the cells
// already shown (in the colour in force).  After a glyph in the last column
// the cursor column is taken as unknown.  Erases: ECH, EL, ED.
//
// Each frame's changed cells (those that look different) are cut into
// segments: runs of changed cells in one row whose ink shares one colour.
// A segment is drawn left to right; its trailing blanks may be written as
// spaces or erased.  For frames of up to ExactSegments segments the floor is
// exact over every order of the segments (a search over subsets, with the
// cursor and the colour as state); over the whole script it is exact too,
// since every end state of a frame is carried into the next (Viterbi).
// Larger frames get a lower bound: the better of the assignment relaxation
// of the same path problem (every segment is entered once and left once; it
// may close small cycles, such as two segments of a row drawn each from the
// other's end) and a Lagrangian arborescence bound (no cycles); the frame
// after one starts from the cheapest possible state.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "formats/cp437.h"
#include "console/screen.h"

namespace bench::floor {

using console::Columns;
using console::Rows;
constexpr int Total = Columns * Rows;
constexpr int ExactSegments = 10;   // up to this many segments: exact search
constexpr int ArborescenceSegments = 120;   // up to this many: the second bound too
constexpr int Inf = std::numeric_limits<int>::max() / 4;
constexpr int SgrBytes = 5;         // ESC [ 3x m / ESC [ 9x m
constexpr int ReverseOnBytes = 4, ReverseOffBytes = 5;   // ESC [ 7 m / ESC [ 27 m
constexpr int HideBytes = 6, ShowBytes = 6, ShapeBytes = 5;
// Taking a terminal of unknown state over to the one above: autowrap off,
// attributes reset on black, cursor home, screen erased (ESC[?7l ESC[0;40m
// ESC[H ESC[2J).
constexpr int TakeOverBytes = 19;

inline int digits(int n) { return n >= 10 ? 2 : 1; }

// How the terminal shows a cell and what it costs.  Ink is a cell that is
// not blank; its attribute is its colour, and on a terminal without UTF-8
// 16 more where it is drawn in reverse video (the full block), since there
// reverse video is set like a colour.
class Look {
public:
    explicit Look(bool utf8 = true) : utf8_(utf8) {}
    bool blank(std::uint8_t ch) const { return glyph(ch) == " " && !reversed(ch); }
    int glyphBytes(std::uint8_t ch) const { return static_cast<int>(glyph(ch).size()); }
    int attribute(const console::Cell& c) const { return (c.colour & 15) + (reversed(c.ch) ? 16 : 0); }
    bool looksSame(const console::Cell& a, const console::Cell& b) const {
        if (blank(a.ch) || blank(b.ch)) return blank(a.ch) && blank(b.ch);
        return glyph(a.ch) == glyph(b.ch) && attribute(a) == attribute(b);
    }
    // The least bytes that change the attribute in force, `from` (-1:
    // unknown), to `to`: a colour 5; without UTF-8 reverse video on 4 or off
    // 5, and both at once in one sequence (ESC [ 7 ; 3x m, 7; ESC [ 27 ; 3x m,
    // 8: one ESC [ and one m fewer than the two apart, a ';' more).
    int change(int from, int to) const {
        if (from == to) return 0;
        if (utf8_) return SgrBytes;
        const bool reverse = to >= 16;
        const int video = reverse ? ReverseOnBytes : ReverseOffBytes;
        if (from < 0) return std::min(video, SgrBytes);   // the least of any of them
        if ((from >= 16) == reverse) return SgrBytes;    // the colour alone
        if ((from & 15) == (to & 15)) return video;      // the video alone
        return video + SgrBytes - 2;
    }

private:
    bool reversed(std::uint8_t ch) const { return !utf8_ && formats::reversedWithoutUtf8(ch); }
    std::string_view glyph(std::uint8_t ch) const {
        if (utf8_) return formats::cp437ToUtf8(ch);
        static const std::array<char, 256> ascii = [] {
            std::array<char, 256> t{};
            for (int b = 0; b < 256; ++b) t[b] = formats::cp437ToAscii(static_cast<std::uint8_t>(b));
            return t;
        }();
        return {&ascii[ch], 1};
    }
    bool utf8_;
};

// Cursor and colour between segments.  column 0: unknown; colour: the
// attribute in force (Look::attribute), -1 unknown.
struct State {
    int column = 1, row = 1, colour = -1;
    bool operator==(const State&) const = default;
};

// ---- moves -----------------------------------------------------------------

// ESC [ n x, with n left out when it is 1.
inline int csi(int n) { return 3 + (n > 1 ? digits(n) : 0); }

class Moves {
public:
    // `want`: the frame's screen.  Whatever a move writes on its way it must
    // write as the frame wants it (anything else would have to be drawn
    // again), so a re-send costs the wanted glyphs: over unchanged cells that
    // is what they show; over a changed cell it is drawing it, which the
    // search also does as a step of its own, at no less.
    Moves(const console::Screen& want, const Look& look) : want_(want), look_(look) {}
    const Look& look() const { return look_; }

    // Re-sending cells [from, to) of `row` (1-based columns) in `colour`: -1
    // when an ink cell is in another colour.  Unknown colour (-1): allowed
    // when all ink shares one colour (the bound stays a bound).
    int resend(int row, int from, int to, int colour) const {
        int cost = 0, inkColour = colour;
        for (int c = from; c < to; ++c) {
            const console::Cell& s = want_.at(c, row);
            if (look_.blank(s.ch)) { ++cost; continue; }
            if (inkColour < 0) inkColour = look_.attribute(s);
            if (look_.attribute(s) != inkColour) return -1;
            cost += look_.glyphBytes(s.ch);
        }
        return cost;
    }

    // Along one row from column `from` (0 unknown) to `to`.
    int horizontal(int row, int from, int to, int colour) const {
        if (from == to) return 0;
        int best = to == 1 ? 1 : csi(to);   // CR, or CHA
        if (to > 1) {
            int r = resend(row, 1, to, colour);
            if (r >= 0) best = std::min(best, 1 + r);   // CR, then re-send
        }
        if (from > to) best = std::min({best, from - to, csi(from - to)});   // BS, CUB
        if (from != 0 && from < to) {
            best = std::min(best, csi(to - from));   // CUF
            int r = resend(row, from, to, colour);
            if (r >= 0) best = std::min(best, r);
        }
        return best;
    }

    int cost(const State& from, int column, int row, int colour) const {
        int cup = 3 + (row > 1 ? digits(row) : 0) + (column > 1 ? 1 + digits(column) : 0);
        int vertical = row == from.row ? 0 : row > from.row ? std::min(row - from.row, csi(row - from.row))
                                                            : csi(from.row - row);
        return std::min(cup, vertical + horizontal(row, from.column, column, colour));
    }

private:
    const console::Screen& want_;
    const Look& look_;
};

// ---- segments --------------------------------------------------------------

struct Option {
    int cost;        // glyph and erase bytes
    int endColumn;   // cursor after it (0: unknown)
    int reach = -1;   // its erase also clears the later segments up to this one
};

struct Segment {
    int row, start, end;   // columns [start, end)
    int colour = -1;       // attribute of its ink; -1: only blanks
    std::vector<Option> options;
};

inline std::vector<Segment> segmentsOf(const std::array<console::Cell, Total>& shown, const console::Screen& want,
                                       const Look& look) {
    std::vector<Segment> segs;
    auto blank = [&](std::uint8_t ch) { return look.blank(ch); };
    auto changed = [&](int c, int r) { return !look.looksSame(shown[(r - 1) * Columns + c - 1], want.at(c, r)); };
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Columns;) {
            if (!changed(c, r)) { ++c; continue; }
            Segment s{r, c, c, -1, {}};
            while (s.end <= Columns && changed(s.end, r)) {
                const console::Cell& w = want.at(s.end, r);
                if (!blank(w.ch)) {
                    if (s.colour >= 0 && look.attribute(w) != s.colour) break;
                    s.colour = look.attribute(w);
                }
                ++s.end;
            }
            segs.push_back(s);
            c = s.end;
        }
    // Options: the cells up to the last ink as glyphs, the blank tail as
    // spaces, ECH, EL (the rest of the row blank) or ED (the rest of the
    // screen blank); ECH, EL and ED also clear the later segments they reach.
    int lastInkOfScreen = -1;
    for (int i = Total - 1; i >= 0; --i)
        if (!blank(want.cells[i].ch)) { lastInkOfScreen = i; break; }
    for (std::size_t k = 0; k < segs.size(); ++k) {
        Segment& s = segs[k];
        int ink = s.start, glyphs = 0;
        for (int c = s.start; c < s.end; ++c)
            if (!blank(want.at(c, s.row).ch)) ink = c + 1;
        for (int c = s.start; c < ink; ++c) glyphs += blank(want.at(c, s.row).ch) ? 1 : look.glyphBytes(want.at(c, s.row).ch);
        const int tail = s.end - ink;
        const int after = s.end > Columns ? 0 : s.end;
        s.options.push_back({glyphs + tail, after});
        if (tail == 0) continue;
        s.options.push_back({glyphs + csi(tail), ink});
        // One ECH may also run on over later segments of the row that are
        // blanks only, when every cell up to them is to be blank too.
        int c = s.end;
        for (std::size_t j = k + 1; j < segs.size() && segs[j].row == s.row; ++j) {
            while (c < segs[j].start && blank(want.at(c, s.row).ch)) ++c;
            if (c < segs[j].start) break;
            bool allBlank = true;
            for (int x = segs[j].start; x < segs[j].end; ++x) allBlank = allBlank && blank(want.at(x, s.row).ch);
            if (!allBlank) break;
            c = segs[j].end;
            s.options.push_back({glyphs + csi(c - ink), ink, static_cast<int>(j)});
        }
        int rowInk = 0;
        for (int x = Columns; x >= 1; --x)
            if (!blank(want.at(x, s.row).ch)) { rowInk = x; break; }
        // EL: the rest of the row is to be blank; ED: the rest of the screen.
        if (ink > rowInk) {
            std::size_t j = k;
            while (j + 1 < segs.size() && segs[j + 1].row == s.row) ++j;
            s.options.push_back({glyphs + 3, ink, static_cast<int>(j)});
        }
        if ((s.row - 1) * Columns + ink - 1 > lastInkOfScreen)
            s.options.push_back({glyphs + 3, ink, static_cast<int>(segs.size()) - 1});
    }
    return segs;
}

// ---- one frame ---------------------------------------------------------------

struct Start {
    State state;
    long long cost;   // cumulative bytes to reach it
    int origin;       // index of the previous frame's end state it came from
};

// What the terminal must end up with beyond the cells: the cursor shown at
// the output position, or hidden.
struct Goal {
    bool cursorVisible;
    int column, row;
};

// Exact search of one frame from every start state; returns the end states
// with their cumulative cost.  `freeStart`: the first segment is reached at
// no cost in any colour.
inline std::vector<Start> exactFrame(const std::vector<Segment>& segs, const Moves& moves, const std::vector<Start>& starts,
                                     bool freeStart, const Goal& goal) {
    const int n = static_cast<int>(segs.size());
    // Positions: the start states, then every segment option's end.
    std::vector<State> pos;
    std::vector<int> firstOption(n + 1, 0);
    for (const Start& s : starts) pos.push_back(s.state);
    const int S = static_cast<int>(starts.size());
    for (int k = 0; k < n; ++k) {
        firstOption[k] = static_cast<int>(pos.size()) - S;
        for (const Option& o : segs[k].options) pos.push_back({o.endColumn, segs[k].row, -1});
    }
    firstOption[n] = static_cast<int>(pos.size()) - S;
    // Colours that can be in force: the start states' and the segments'.
    std::vector<int> colours;
    auto colourIndex = [&](int c) {
        auto it = std::find(colours.begin(), colours.end(), c);
        if (it != colours.end()) return static_cast<int>(it - colours.begin());
        colours.push_back(c);
        return static_cast<int>(colours.size()) - 1;
    };
    for (const Start& s : starts) colourIndex(s.state.colour);
    for (const Segment& s : segs)
        if (s.colour >= 0) colourIndex(s.colour);
    const int P = static_cast<int>(pos.size()), C = static_cast<int>(colours.size());
    const std::uint32_t full = n >= 32 ? ~0u : (1u << n) - 1;

    struct Entry {
        long long cost = std::numeric_limits<long long>::max();
        int origin = -1;
    };
    std::vector<Entry> dp(static_cast<std::size_t>(full + 1) * P * C);
    auto at = [&](std::uint32_t mask, int p, int c) -> Entry& { return dp[(static_cast<std::size_t>(mask) * P + p) * C + c]; };
    for (int s = 0; s < S; ++s) {
        Entry& e = at(0, s, colourIndex(starts[s].state.colour));
        if (starts[s].cost < e.cost) e = {starts[s].cost, starts[s].origin};
    }
    for (std::uint32_t mask = 0; mask <= full; ++mask)
        for (int p = 0; p < P; ++p)
            for (int c = 0; c < C; ++c) {
                const Entry cur = at(mask, p, c);
                if (cur.origin < 0) continue;
                State here = pos[p];
                here.colour = colours[c];
                for (int k = 0; k < n; ++k) {
                    if (mask & (1u << k)) continue;
                    const Segment& s = segs[k];
                    const bool first = freeStart && mask == 0;
                    int step = first ? 0 : moves.cost(here, s.start, s.row, here.colour);
                    if (!first && s.colour >= 0) step += moves.look().change(here.colour, s.colour);
                    const int nc = s.colour >= 0 ? colourIndex(s.colour) : c;
                    for (std::size_t o = 0; o < s.options.size(); ++o) {
                        std::uint32_t covers = 0;   // what its erase clears besides
                        for (int j = k + 1; j <= s.options[o].reach && j < 32; ++j) covers |= 1u << j;
                        std::uint32_t next = (mask | (1u << k) | covers) & full;
                        Entry& e = at(next, S + firstOption[k] + static_cast<int>(o), nc);
                        long long total = cur.cost + step + s.options[o].cost;
                        if (total < e.cost) e = {total, cur.origin};
                    }
                }
            }
    // End states: everything drawn, then the cursor where it must be.
    std::vector<Start> ends;
    for (int p = 0; p < P; ++p)
        for (int c = 0; c < C; ++c) {
            const Entry& e = at(full, p, c);
            if (e.origin < 0) continue;
            State st = pos[p];
            st.colour = colours[c];
            long long cost = e.cost;
            if (goal.cursorVisible && !(freeStart && n == 0)) {
                cost += moves.cost(st, goal.column, goal.row, st.colour);
                st.column = goal.column;
                st.row = goal.row;
            }
            ends.push_back({st, cost, e.origin});
        }
    return ends;
}

// Minimum arborescence (Chu-Liu/Edmonds): of the edges given, one into every
// node but the root, no cycle, least total weight.  Returns the indexes of
// the edges taken, or an empty list when some node cannot be reached.
struct Arc {
    int from, to;
    double weight;
};
inline std::vector<int> arborescence(int nodes, int root, const std::vector<Arc>& arcs) {
    const double none = std::numeric_limits<double>::infinity();
    auto at = [](int i) { return static_cast<std::size_t>(i); };
    std::vector<double> in(at(nodes), none);
    std::vector<int> best(at(nodes), -1);
    for (std::size_t a = 0; a < arcs.size(); ++a) {
        const Arc& e = arcs[a];
        if (e.from != e.to && e.to != root && e.weight < in[at(e.to)]) {
            in[at(e.to)] = e.weight;
            best[at(e.to)] = static_cast<int>(a);
        }
    }
    for (int v = 0; v < nodes; ++v)
        if (v != root && best[at(v)] < 0) return {};
    // Cycles among the cheapest edges in.
    std::vector<int> cycle(at(nodes), -1), seen(at(nodes), -1);
    int cycles = 0;
    for (int v = 0; v < nodes; ++v) {
        int u = v;
        while (u != root && seen[at(u)] != v && cycle[at(u)] < 0) {
            seen[at(u)] = v;
            u = arcs[at(best[at(u)])].from;
        }
        if (u != root && cycle[at(u)] < 0 && seen[at(u)] == v) {
            for (int x = u;;) {
                cycle[at(x)] = cycles;
                x = arcs[at(best[at(x)])].from;
                if (x == u) break;
            }
            ++cycles;
        }
    }
    std::vector<int> taken;
    if (cycles == 0) {
        for (int v = 0; v < nodes; ++v)
            if (v != root) taken.push_back(best[at(v)]);
        return taken;
    }
    // Each cycle becomes one node; an edge into a cycle costs what it saves
    // over the cycle's own edge into the same node.
    std::vector<int> group(at(nodes));
    int groups = cycles;
    for (int v = 0; v < nodes; ++v) group[at(v)] = cycle[at(v)] >= 0 ? cycle[at(v)] : groups++;
    std::vector<Arc> contracted;
    std::vector<int> original;
    for (std::size_t a = 0; a < arcs.size(); ++a) {
        const Arc& e = arcs[a];
        const int gu = group[at(e.from)], gv = group[at(e.to)];
        if (gu == gv || e.to == root) continue;
        double w = e.weight;
        if (cycle[at(e.to)] >= 0) w -= in[at(e.to)];
        contracted.push_back({gu, gv, w});
        original.push_back(static_cast<int>(a));
    }
    std::vector<int> inner = arborescence(groups, group[at(root)], contracted);
    if (inner.empty()) return {};
    // Expand: the edges taken, and each cycle's own edges but the one into
    // the node its entering edge reaches.
    std::vector<bool> entered(at(nodes), false);
    for (int k : inner) {
        const int a = original[at(k)];
        taken.push_back(a);
        entered[at(arcs[at(a)].to)] = true;
    }
    for (int v = 0; v < nodes; ++v)
        if (cycle[at(v)] >= 0 && !entered[at(v)]) taken.push_back(best[at(v)]);
    return taken;
}

// Lower bound of one frame from the cheapest start: the better of two
// relaxations of the same path problem.  The assignment (solved by the
// Hungarian method): every segment entered once and left once, small cycles
// allowed.  The arborescence from the start with Lagrangian prices on
// leaving (Held-Karp style, found by subgradient steps): no cycles, and a
// segment left more than once pays for it.
inline long long boundFrame(const std::vector<Segment>& segs, const Moves& moves, const State& start, bool freeStart,
                            const Goal& goal) {
    const int n = static_cast<int>(segs.size());
    if (n == 0) return 0;
    std::vector<int> minCost(n);
    for (int k = 0; k < n; ++k) {
        minCost[k] = Inf;
        for (const Option& o : segs[k].options) minCost[k] = std::min(minCost[k], o.cost);
    }
    // A segment that another one's erase may clear need not be entered: it
    // may be skipped (matched to itself) at what clearing it adds to that
    // erase.  A segment's erases reach over prefixes of the segments after
    // it, so what the erase costs grows along them; each segment is charged
    // the least step any erase takes to reach it, and the steps of one erase
    // add up to no more than it costs.
    std::vector<long long> skip(n, Inf);
    for (int k = 0; k < n; ++k) {
        int reach = -1;
        for (const Option& o : segs[k].options) reach = std::max(reach, o.reach);
        long long before = minCost[k];
        for (int j = k + 1; j <= reach; ++j) {
            long long best = Inf;   // the cheapest erase of k that reaches j
            for (const Option& o : segs[k].options)
                if (o.reach >= j) best = std::min<long long>(best, o.cost);
            skip[j] = std::min(skip[j], best - before);
            before = best;
        }
    }
    // Rows: the start, then each segment's end; columns: each segment's
    // beginning, then the end of the frame.
    const int N = n + 1;
    std::vector<long long> cost(static_cast<std::size_t>(N) * N, Inf);
    auto edge = [&](int i, int j) -> long long& { return cost[static_cast<std::size_t>(i) * N + j]; };
    for (int j = 0; j < n; ++j) {
        const Segment& t = segs[j];
        long long c = freeStart ? 0 : moves.cost(start, t.start, t.row, start.colour);
        if (!freeStart && t.colour >= 0) c += moves.look().change(start.colour, t.colour);
        edge(0, j) = c + minCost[j];
    }
    edge(0, n) = Inf;
    for (int i = 0; i < n; ++i) {
        const Segment& s = segs[i];
        for (int j = 0; j <= n; ++j) {
            if (j == i) {
                edge(i + 1, j) = skip[i];
                continue;
            }
            long long best = Inf;
            for (const Option& o : s.options) {
                State from{o.endColumn, s.row, s.colour};
                long long c = o.cost - minCost[i];
                if (j == n) {
                    if (goal.cursorVisible) c += moves.cost(from, goal.column, goal.row, s.colour);
                } else {
                    const Segment& t = segs[j];
                    c += moves.cost(from, t.start, t.row, s.colour) + minCost[j];
                    if (s.colour >= 0 && t.colour >= 0) c += moves.look().change(s.colour, t.colour);
                }
                best = std::min(best, c);
            }
            edge(i + 1, j) = best;
        }
    }
    // Hungarian method, rows 1..N against columns 1..N (1-based inside).
    std::vector<long long> u(N + 1, 0), v(N + 1, 0);
    std::vector<int> match(N + 1, 0), way(N + 1, 0);
    for (int i = 1; i <= N; ++i) {
        match[0] = i;
        int j0 = 0;
        std::vector<long long> minv(N + 1, std::numeric_limits<long long>::max());
        std::vector<bool> used(N + 1, false);
        do {
            used[j0] = true;
            int i0 = match[j0], j1 = 0;
            long long delta = std::numeric_limits<long long>::max();
            for (int j = 1; j <= N; ++j) {
                if (used[j]) continue;
                long long cur = edge(i0 - 1, j - 1) - u[i0] - v[j];
                if (cur < minv[j]) { minv[j] = cur; way[j] = j0; }
                if (minv[j] < delta) { delta = minv[j]; j1 = j; }
            }
            for (int j = 0; j <= N; ++j) {
                if (used[j]) { u[match[j]] += delta; v[j] -= delta; }
                else minv[j] -= delta;
            }
            j0 = j1;
        } while (match[j0] != 0);
        do {
            int j1 = way[j0];
            match[j0] = match[j1];
            j0 = j1;
        } while (j0);
    }
    long long total = 0;
    for (int j = 1; j <= N; ++j) total += edge(match[j] - 1, j - 1);

    // The arborescence: node 0 the start, 1 + i segment i, N the end of the
    // frame.  A segment an erase may clear hangs from the start at what
    // clearing it adds (it need not be on the path at all).  Every path
    // leaves the start and each segment that must be drawn exactly once, so
    // a price on leaving them, charged on their edges out (not on the skips)
    // and given back, changes no path's cost: every price keeps a bound.
    // (Up to ArborescenceSegments: each round costs segments cubed.)
    if (n > ArborescenceSegments) return total;
    auto at = [](int i) { return static_cast<std::size_t>(i); };
    const int nodes = N + 1;
    std::vector<Arc> arcs;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            if (j == i - 1) continue;   // a segment back to itself
            const long long c = edge(i, j);
            if (c < Inf) arcs.push_back({i, j + 1, static_cast<double>(c)});
        }
    const std::size_t pathArcs = arcs.size();   // the rest are skips: no price on them
    for (int j = 0; j < n; ++j)
        if (skip[at(j)] < Inf) arcs.push_back({0, j + 1, static_cast<double>(skip[at(j)])});
    std::vector<bool> priced(at(nodes), false);
    priced[0] = true;
    for (int i = 0; i < n; ++i) priced[at(i + 1)] = skip[at(i)] >= Inf;
    std::vector<double> price(at(nodes), 0.0);
    std::vector<Arc> charged = arcs;
    double bestBound = 0, stepScale = 0.5;
    int sinceBetter = 0;
    for (int round = 0; round < 60; ++round) {
        for (std::size_t a = 0; a < pathArcs; ++a) charged[a].weight = arcs[a].weight + price[at(arcs[a].from)];
        std::vector<int> tree = arborescence(nodes, 0, charged);
        if (tree.empty()) break;
        double bound = 0;
        std::vector<int> out(at(nodes), 0);
        for (int a : tree) {
            bound += charged[at(a)].weight;
            if (at(a) < pathArcs) ++out[at(arcs[at(a)].from)];
        }
        double norm = 0;
        for (int v = 0; v < nodes; ++v)
            if (priced[at(v)]) {
                bound -= price[at(v)];
                const double g = out[at(v)] - 1;
                norm += g * g;
            }
        if (bound > bestBound + 1e-9) {
            bestBound = bound;
            sinceBetter = 0;
        } else if (++sinceBetter >= 8) {
            stepScale /= 2;
            sinceBetter = 0;
        }
        if (norm == 0) break;   // the tree is a path: the bound is exact
        const double step = stepScale * std::max(1.0, 0.02 * bound) / norm;
        for (int v = 0; v < nodes; ++v)
            if (priced[at(v)]) price[at(v)] += step * (out[at(v)] - 1);
    }
    // Bytes are whole: a bound of 963.2 means at least 964.
    return std::max(total, static_cast<long long>(std::ceil(bestBound - 1e-6)));
}

// ---- a whole script --------------------------------------------------------

// One key's screen as the terminal must show it, and the bells rung on the
// way to it.
struct Frame {
    console::Screen screen;
    int bells = 0;
};

// Per frame: the fewest bytes on the cheapest path through all frames,
// from a terminal in an unknown state: the first frame pays the take-over,
// after which the screen is blank, the cursor home, the colour unknown.
inline std::vector<long long> floorOf(const std::vector<Frame>& frames, const Look& look = Look()) {
    std::array<console::Cell, Total> shown;
    shown.fill(console::Cell{' ', 7});
    std::vector<Start> starts = {{State{1, 1, -1}, 0, 0}};
    bool freeStart = false;
    int cursorShown = -1;        // the take-over left it unknown
    bool shapeSent = false;
    // For the way back: each frame's end states (cost, origin) and whether
    // it was bounded (one state, no origins).
    std::vector<std::vector<Start>> history;
    std::vector<long long> boundCost;   // per frame: cost when bounded, else -1
    for (const Frame& f : frames) {
        const console::Screen& want = f.screen;
        long long fixed = f.bells + (history.empty() ? TakeOverBytes : 0);
        if (!want.cursorVisible && cursorShown != 0) { fixed += HideBytes; cursorShown = 0; }
        if (want.cursorVisible && cursorShown != 1) {
            fixed += ShowBytes + (shapeSent ? 0 : ShapeBytes);
            shapeSent = true;
            cursorShown = 1;
        }
        std::vector<Segment> segs = segmentsOf(shown, want, look);
        Moves moves(want, look);
        Goal goal{want.cursorVisible, std::clamp(want.column, 1, Columns), std::clamp(want.row, 1, Rows)};
        std::vector<Start> tagged = starts;
        for (std::size_t i = 0; i < tagged.size(); ++i) {
            tagged[i].origin = static_cast<int>(i);
            tagged[i].cost += fixed;
        }
        if (segs.size() <= ExactSegments) {
            std::vector<Start> ends = exactFrame(segs, moves, tagged, freeStart, goal);
            // Keep only end states no other one can imitate more cheaply
            // (move there and set its colour).
            std::sort(ends.begin(), ends.end(), [](const Start& a, const Start& b) { return a.cost < b.cost; });
            std::vector<Start> kept;
            for (const Start& e : ends) {
                bool dominated = false;
                // A CUP costs at least as much as any move there.
                const int cup = 3 + (e.state.row > 1 ? digits(e.state.row) : 0) +
                                (e.state.column > 1 ? 1 + digits(e.state.column) : 0);
                for (const Start& k : kept) {
                    int imitate = cup;
                    if (e.state.colour >= 0) imitate += look.change(k.state.colour, e.state.colour);
                    if (k.state == e.state || e.cost >= k.cost + imitate) { dominated = true; break; }
                }
                if (!dominated) kept.push_back(e);
            }
            history.push_back(kept);
            boundCost.push_back(-1);
            starts = kept;
            freeStart = freeStart && segs.empty();   // nothing drawn: still anywhere
        } else {
            // The bound from the cheapest start; the next frame may begin anywhere.
            long long best = std::numeric_limits<long long>::max();
            int origin = 0;
            for (std::size_t i = 0; i < tagged.size(); ++i) {
                long long c = tagged[i].cost + boundFrame(segs, moves, tagged[i].state, freeStart, goal);
                if (c < best) { best = c; origin = static_cast<int>(i); }
            }
            history.push_back({{State{0, 1, -1}, best, origin}});
            boundCost.push_back(best);
            starts = {{State{0, 1, -1}, best, 0}};
            freeStart = true;
        }
        for (int i = 0; i < Total; ++i) shown[i] = want.cells[i];
    }
    // Back along the cheapest path: each frame's share is the difference of
    // cumulative costs.
    std::vector<long long> perFrame(frames.size(), 0);
    if (frames.empty()) return perFrame;
    int at = 0;
    for (std::size_t i = 1; i < history.back().size(); ++i)
        if (history.back()[i].cost < history.back()[at].cost) at = static_cast<int>(i);
    for (std::size_t f = frames.size(); f-- > 0;) {
        const Start& e = history[f][at];
        long long before = f == 0 ? 0 : history[f - 1][e.origin].cost;
        perFrame[f] = e.cost - before;
        at = e.origin;
    }
    return perFrame;
}

}  // namespace bench::floor
