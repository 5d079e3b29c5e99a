// One presenter alone over an arrow walk, lean enough to be counted by
// callgrind: no capture, no floor, no comparison of screens.
//
//   key_cost ours|ncurses|none KEYS
//
// ours: the program's renderer at every present, as the terminal backend
// does; ncurses: the whole model copied into the curses library's screen and
// refreshed once per key; none: the program alone (the model redraw).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "terminal/render.h"
#include "scripted_backend.h"
#include "ncurses_presenter.h"
#include "scripts.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ours|ncurses|none KEYS\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    bench::Script script = bench::arrowWalk(std::atoi(argv[2]));
    console::ScriptedBackend backend(script.codes);
    terminal::Renderer renderer;
    bench::NcursesPresenter curses;
    std::size_t bytes = renderer.begin().size();
    if (mode == "ours") {
        backend.onPresent = [&](const console::Screen& s) { bytes += renderer.frame(s).size(); };
    } else if (mode == "ncurses") {
        curses.start();
        backend.onKey = [&](const console::Screen& s) { curses.keyBoundary(s); };
    } else if (mode != "none") {
        std::fprintf(stderr, "%s: unknown mode %s\n", argv[0], mode.c_str());
        return 2;
    }
    try {
        app::runProgram(backend);
    } catch (const console::ScriptExhausted&) {
    }
    std::printf("%s: %zu bytes\n", mode.c_str(), mode == "ncurses" ? static_cast<std::size_t>(curses.total()) : bytes);
    return 0;
}
