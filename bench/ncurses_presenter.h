// The same model frames presented by the curses library: once per key the
// whole model is copied into stdscr and refreshed; the library decides what
// to send.  Its output goes to a temporary file, whose growth is the count.
#pragma once
#include <cstdio>

#include "capture.h"

namespace bench {

class NcursesPresenter : public Presenter {
public:
    NcursesPresenter();
    ~NcursesPresenter() override;
    std::string name() const override { return "ncurses"; }
    void start() override;
    void keyBoundary(const console::Screen& screen) override;
    void finish() override;
    std::uint64_t total() const override;

private:
    std::FILE* out_ = nullptr;   // what the library writes
    std::FILE* in_ = nullptr;    // its input: nothing
    void* screen_ = nullptr;     // SCREEN*, kept opaque here
};

}  // namespace bench
