// Plays a script through the whole program in-process and cuts what the
// presenters send into key updates.  A key update is everything sent from
// the moment a key is handed to the program until the next key is asked for
// (an extended key's two codes are one key).
#pragma once
#include <time.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "console/console.h"
#include "formats/cp437.h"
#include "terminal/render.h"
#include "scripted_backend.h"
#include "scripts.h"

namespace bench {

// One way of bringing a terminal up to date with the model.  `total` counts
// every byte it has sent since `start`.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual std::string name() const = 0;
    virtual void start() = 0;                                  // blank terminal from here on
    virtual void present(const console::Screen&) {}            // at every present of the program
    virtual void keyBoundary(const console::Screen&) {}        // once per key, the screen as it stands
    virtual void bell() {}                                     // byte 7 was written
    virtual void operation(console::Operation, int, int) {}    // each console operation (watched build)
    virtual void finish() {}                                   // the run is over
    virtual std::uint64_t total() const = 0;
};

// The program's own renderer, presented at every present as the terminal
// backend does; the CPU time of frame() is summed.
class OursPresenter : public Presenter {
public:
    // A terminal of `rows` rows (24: folded), in UTF-8 or not.
    explicit OursPresenter(int rows = console::Rows, bool utf8 = true) : rows_(rows), utf8_(utf8) {}
    std::string name() const override { return "ours"; }
    void start() override {
        renderer_ = terminal::Renderer(false, utf8_);
        renderer_.setRows(rows_);
        bytes_ += renderer_.begin().size();
    }
    void present(const console::Screen& s) override {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        std::string out = renderer_.frame(s);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        cpuNs_ += static_cast<std::uint64_t>((b.tv_sec - a.tv_sec) * 1000000000LL + (b.tv_nsec - a.tv_nsec));
        bytes_ += out.size();
        last_ = std::move(out);
    }
    void bell() override { renderer_.bell(); }
    std::uint64_t total() const override { return bytes_; }
    std::uint64_t cpuNs() const { return cpuNs_; }
    const std::string& lastFrame() const { return last_; }

private:
    int rows_;
    bool utf8_;
    terminal::Renderer renderer_;
    std::uint64_t bytes_ = 0, cpuNs_ = 0;
    std::string last_;
};

// The terminals the renderer knows: 80x25 and 80x24 (folded), in UTF-8 or not.
struct TerminalKind {
    int rows;
    bool utf8;
};
constexpr TerminalKind TerminalKinds[] = {{25, true}, {24, true}, {25, false}, {24, false}};
inline std::string terminalName(int rows, bool utf8) {
    return std::to_string(rows) + (utf8 ? " rows, UTF-8" : " rows, no UTF-8");
}

// What one key update cost.
struct KeyUpdate {
    std::vector<std::uint64_t> bytes;   // per presenter, in the order given
    std::uint64_t cpuNs = 0;            // ours' frame() time (when an OursPresenter is first)
    int changedCells = 0;               // cells that look different from the screen after the previous key
};

struct RunResult {
    std::vector<KeyUpdate> keys;        // measured keys only
    bool exhausted = false;
    int exitCode = 0;
};

// Two cells look the same on the terminal: the same glyph, and the same
// colour unless the glyph is a blank (the background is always black, so a
// blank's foreground colour cannot be seen).
inline bool looksSame(const console::Cell& a, const console::Cell& b) {
    std::string_view ga = formats::cp437ToUtf8(a.ch), gb = formats::cp437ToUtf8(b.ch);
    return ga == gb && (ga == " " || a.colour == b.colour);
}

// Cells that look different: the least any presenter has to redraw.
inline int changedCells(const console::Screen& a, const console::Screen& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.cells.size(); ++i) n += !looksSame(a.cells[i], b.cells[i]);
    return n;
}

// Play `script`; `presenters` see every event from key `script.coldFrom` on.
inline RunResult play(const Script& script, const std::vector<Presenter*>& presenters) {
    // Which code indexes begin a key: a 0 and its scan code are one key.
    std::vector<int> keyAt(script.codes.size() + 1, -1);
    int keyCount = 0;
    for (std::size_t i = 0; i < script.codes.size(); i += script.codes[i] == 0 ? 2 : 1) keyAt[i] = keyCount++;
    keyAt[script.codes.size()] = keyCount;   // the wait after the last key

    RunResult result;
    console::ScriptedBackend backend(script.codes);
    bool started = false, done = false;
    int currentKey = -1;   // the key whose update is being collected
    std::vector<std::uint64_t> atOpen(presenters.size());
    std::uint64_t cpuAtOpen = 0;
    auto* ours = presenters.empty() ? nullptr : dynamic_cast<OursPresenter*>(presenters[0]);
    console::Screen previous{};   // the screen after the previous key
    int bellsSeen = 0;

    auto startAll = [&] {
        started = true;
        previous = console::Screen{};
        for (Presenter* p : presenters) p->start();
    };
    // Close the update of currentKey on `screen` and open one for `next`.
    auto boundary = [&](const console::Screen& screen, int next) {
        if (started)
            for (Presenter* p : presenters) p->keyBoundary(screen);
        if (started && currentKey >= script.measuredFrom) {
            KeyUpdate u;
            for (std::size_t i = 0; i < presenters.size(); ++i) u.bytes.push_back(presenters[i]->total() - atOpen[i]);
            if (ours) u.cpuNs = ours->cpuNs() - cpuAtOpen;
            u.changedCells = changedCells(previous, screen);
            result.keys.push_back(std::move(u));
        }
        if (started) previous = screen;
        currentKey = next;
        if (next == script.coldFrom && !started) startAll();
        for (std::size_t i = 0; i < presenters.size(); ++i) atOpen[i] = presenters[i]->total();
        if (ours) cpuAtOpen = ours->cpuNs();
    };

    backend.onPresent = [&](const console::Screen& s) {
        if (done || !started) return;
        for (; bellsSeen < backend.bells; ++bellsSeen)
            for (Presenter* p : presenters) p->bell();
        for (Presenter* p : presenters) p->present(s);
    };
    backend.onOperation = [&](console::Operation op, int a, int b) {
        if (done || !started) return;
        for (Presenter* p : presenters) p->operation(op, a, b);
    };
    backend.onKey = [&](const console::Screen& s) {
        if (done) return;
        std::size_t index = script.codes.size() - backend.keysLeft();
        int key = keyAt[index];
        if (key < 0) return;   // the scan code of an extended key
        boundary(s, key);
        if (index == script.codes.size()) done = true;
    };

    if (script.coldFrom == 0) startAll();
    try {
        result.exitCode = app::runProgram(backend).exitCode;
    } catch (const console::ScriptExhausted&) {
        result.exhausted = true;
    }
    if (!done) boundary(backend.finalScreen, -1);   // the program ended on its own
    for (Presenter* p : presenters) p->finish();
    return result;
}

}  // namespace bench
