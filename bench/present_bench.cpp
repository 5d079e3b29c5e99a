// Presentation benchmark: the program's scripts presented three ways (our
// renderer, the curses library, a direct port of every console operation)
// and the floor (cells that changed), in bytes per key; our renderer's CPU
// time per key and how flat it stays over a long run.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture.h"
#include "floor_recorder.h"
#include "literal_presenter.h"
#include "ncurses_presenter.h"
#include "scripts.h"
#include "slow_line.h"
#include "../tests/scratch_dir.h"

namespace {
using namespace bench;

constexpr int SingleKeyBudget = 96;   // bytes any one key update may take
constexpr int CpuTries = 9;           // CPU per key: best of this many runs

struct Stat {
    double mean = 0;
    std::uint64_t max = 0;
};

template <class Get>
Stat statOf(const std::vector<KeyUpdate>& keys, Get get) {
    Stat s;
    for (const KeyUpdate& k : keys) {
        std::uint64_t v = get(k);
        s.mean += static_cast<double>(v);
        s.max = std::max(s.max, v);
    }
    if (!keys.empty()) s.mean /= static_cast<double>(keys.size());
    return s;
}

struct Row {
    std::string name;
    std::size_t keys = 0;
    Stat ours, curses, literal, floor, cells;
    double oursUs = 0;       // best of CpuTries runs of ours alone
    double firstRunUs = 0;   // the first run in this process, caches cold
    std::size_t worstKey = 0;
    bool floorAbove = false;    // the floor came out above ours: a fault of the floor   // index (among measured keys) of ours' biggest update
};

// Ours alone, best of `tries` runs: CPU µs per key.
double oursMicros(const Script& script, int tries) {
    double best = 1e300;
    for (int t = 0; t < tries; ++t) {
        OursPresenter ours;
        RunResult r = play(script, {&ours});
        best = std::min(best, statOf(r.keys, [](const KeyUpdate& k) { return k.cpuNs; }).mean / 1000.0);
    }
    return best;
}

Row measure(const Script& script) {
    OursPresenter ours;
    NcursesPresenter curses;
    LiteralPresenter literal;
    FloorRecorder recorder;
    RunResult r = play(script, {&ours, &curses, &literal, &recorder});
    std::vector<long long> floor = recorder.lastKeys(r.keys.size());
    for (std::size_t i = 0; i < r.keys.size() && i < floor.size(); ++i)
        r.keys[i].bytes.push_back(static_cast<std::uint64_t>(floor[i]));
    Row row;
    row.name = script.name;
    row.keys = r.keys.size();
    row.ours = statOf(r.keys, [](const KeyUpdate& k) { return k.bytes[0]; });
    row.curses = statOf(r.keys, [](const KeyUpdate& k) { return k.bytes[1]; });
    row.literal = statOf(r.keys, [](const KeyUpdate& k) { return k.bytes[2]; });
    row.floor = statOf(r.keys, [](const KeyUpdate& k) { return k.bytes.size() > 4 ? k.bytes[4] : 0; });
    // The floor is a lower bound of what ours sends over the script (its
    // path may spend a byte more on one key to save it on a later one).
    row.floorAbove = row.floor.mean > row.ours.mean;
    row.cells = statOf(r.keys, [](const KeyUpdate& k) { return static_cast<std::uint64_t>(k.changedCells); });
    row.firstRunUs = statOf(r.keys, [](const KeyUpdate& k) { return k.cpuNs; }).mean / 1000.0;
    row.oursUs = oursMicros(script, CpuTries);
    for (std::size_t i = 0; i < r.keys.size(); ++i)
        if (r.keys[i].bytes[0] > r.keys[row.worstKey].bytes[0]) row.worstKey = i;
    return row;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

const char* verdict(bool ok) { return ok ? "met" : "NOT MET"; }
}  // namespace

int main() {
    testing_support::ScratchDir scratch("present-bench");   // the save dialogue writes its level there
    std::vector<Script> scripts = {
        firstScreen(true), firstScreen(false), arrowWalk(500), unchangedKeys(500),
    };
    for (int kind = 1; kind <= 5; ++kind) scripts.push_back(placements(kind, 200));
    scripts.push_back(codeViews(20));
    scripts.push_back(saveDialogue());

    std::vector<Row> rows;
    for (const Script& s : scripts) rows.push_back(measure(s));

    std::printf("Bytes per key (mean / max) from the first editor screen on.  floor: the fewest bytes any\n"
                "presenter could send (bench/byte_floor.h: exact over drawing orders for small updates, a lower\n"
                "bound for large ones); cells: cells that look different; ours us = CPU of ours' frame() per\n"
                "key, best of %d runs\n\n", CpuTries);
    std::printf("%-22s %5s | %14s | %14s | %14s | %14s | %6s | %7s | %8s | %9s\n", "script", "keys", "ours",
                "ncurses", "literal", "floor", "cells", "ours us", "ours/ncu", "ours/floor");
    std::printf("%.*s\n", 132, std::string(132, '-').c_str());
    for (const Row& r : rows)
        std::printf("%-22s %5zu | %7.1f %6llu | %7.1f %6llu | %7.1f %6llu | %7.1f %6llu | %6.1f | %7.2f | %8.2f | %9.2f\n",
                    r.name.c_str(), r.keys, r.ours.mean, (unsigned long long)r.ours.max, r.curses.mean,
                    (unsigned long long)r.curses.max, r.literal.mean, (unsigned long long)r.literal.max,
                    r.floor.mean, (unsigned long long)r.floor.max, r.cells.mean, r.oursUs,
                    ratio(r.ours.mean, r.curses.mean), ratio(r.ours.mean, r.floor.mean));

    for (const Row& r : rows)
        if (r.floorAbove) std::printf("FLOOR FAULT: the floor of %s is above ours\n", r.name.c_str());

    // Flatness: the same walk, short and long, ours alone.
    double shortUs = oursMicros(arrowWalk(500), 9);
    double longUs = oursMicros(arrowWalk(50000), 3);
    std::printf("\nFlatness (ours CPU per arrow key, best of runs): 500 keys %.2f us, 50000 keys %.2f us, ratio %.2f\n",
                shortUs, longUs, ratio(longUs, shortUs));

    // A slow line: 30 arrows at autorepeat speed (30 a second) on 2400 baud.
    {
        ScreenRecorder rec;
        Script walk = arrowWalk(30);
        play(walk, {&rec});
        // From the first editor screen on: the last 31 boundaries.
        std::vector<console::Screen> screens(rec.screens.end() - 31, rec.screens.end());
        LineResult every = simulateLine(screens, 1000.0 / 30, 2400, false);
        LineResult paced = simulateLine(screens, 1000.0 / 30, 2400, true);
        int written = 0;
        int reported = ptyQueueReport(4096, written);
        std::printf("\nSlow line, simulated (30 arrows at 30 a second, 2400 baud; a pseudo-terminal cannot show it:\n"
                    "TIOCOUTQ on one says %d with %d bytes written and unread):\n", reported, written);
        std::printf("  every frame sent: last byte on the line %.0f ms after the last key (%d frames, %llu bytes)\n",
                    every.settleMs, every.framesSent, (unsigned long long)every.bytes);
        std::printf("  paced by the queue: %.0f ms after the last key (%d frames, %llu bytes)\n", paced.settleMs,
                    paced.framesSent, (unsigned long long)paced.bytes);
    }

    std::printf("\nEvery single-key update <= %d bytes (ours, max of any one key):\n", SingleKeyBudget);
    for (const Row& r : rows)
        std::printf("  %-22s max %6llu bytes (measured key %zu)  %s\n", r.name.c_str(),
                    (unsigned long long)r.ours.max, r.worstKey + 1,
                    r.ours.max <= SingleKeyBudget ? "ok" : "over");

    // The goals, each with its measured figure.
    auto find = [&](const std::string& prefix) -> const Row& {
        for (const Row& r : rows)
            if (r.name.rfind(prefix, 0) == 0) return r;
        return rows.front();
    };
    std::printf("\nGoals:\n");
    bool allBelowCurses = true;
    for (const Row& r : rows) {
        bool ok = r.ours.mean <= r.curses.mean;
        if (r.name.rfind("first screen", 0) == 0) continue;   // its own goal below
        if (!ok) std::printf("  ours > ncurses on %s: %.1f vs %.1f\n", r.name.c_str(), r.ours.mean, r.curses.mean);
        allBelowCurses = allBelowCurses && ok;
    }
    std::printf("  ours <= ncurses on every editing script: %s\n", verdict(allBelowCurses));
    // Against the floor: full repaints (the first screen, the code view)
    // within 1.05, every other script within 1.1.
    for (const Row& r : rows) {
        if (r.floor.mean <= 0) continue;   // nothing to send
        const bool repaint = r.name.rfind("first screen", 0) == 0 || r.name.rfind("code view", 0) == 0;
        const double limit = repaint ? 1.05 : 1.1;
        std::printf("  %s <= %.2f x floor: %.1f vs %.1f (x%.3f)  %s\n", r.name.c_str(), limit, r.ours.mean,
                    r.floor.mean, ratio(r.ours.mean, r.floor.mean), verdict(r.ours.mean <= limit * r.floor.mean));
    }
    const Row& arrows = find("arrows");
    const Row& same = find("unchanged");
    std::printf("  arrow <= 40 bytes/key: %.1f  %s\n", arrows.ours.mean, verdict(arrows.ours.mean <= 40));
    std::printf("  unchanged <= 8 bytes/key: %.1f  %s\n", same.ours.mean, verdict(same.ours.mean <= 8));
    for (const Row& r : rows)
        if (r.name.rfind("place", 0) == 0)
            std::printf("  %s <= 40 bytes/key: %.1f  %s\n", r.name.c_str(), r.ours.mean, verdict(r.ours.mean <= 40));
    for (const Row& r : rows)
        if (r.name.rfind("first screen", 0) == 0)
            std::printf("  %s <= 1.2 x ncurses: %.0f vs %.0f (x%.2f)  %s\n", r.name.c_str(), r.ours.mean,
                        r.curses.mean, ratio(r.ours.mean, r.curses.mean), verdict(r.ours.mean <= 1.2 * r.curses.mean));
    const Row* worst = &rows.front();
    for (const Row& r : rows)
        if (r.oursUs > worst->oursUs) worst = &r;
    std::printf("  CPU < 20 us per key: worst script %s, %.2f us (first, cold run: %.2f us)  %s\n",
                worst->name.c_str(), worst->oursUs, worst->firstRunUs, verdict(worst->oursUs < 20));
    for (const Row& r : rows)
        if (r.firstRunUs >= 20)
            std::printf("    cold first run of %s: %.2f us per key\n", r.name.c_str(), r.firstRunUs);
    std::printf("  CPU flat (50000 vs 500 arrow keys within x1.5): x%.2f  %s\n", ratio(longUs, shortUs),
                verdict(ratio(longUs, shortUs) <= 1.5));
    return 0;
}
