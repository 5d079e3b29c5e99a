// Records the screen at every key boundary (and the bells on the way) so
// that the byte floor can be computed over the whole script afterwards.
#pragma once
#include <vector>

#include "byte_floor.h"
#include "capture.h"
#include "terminal/fold.h"

namespace bench {

class FloorRecorder : public Presenter {
public:
    // The floor for a terminal of `rows` rows, in UTF-8 or not, as
    // OursPresenter takes them.  On 24 rows each screen is taken as the
    // terminal shows it, folded; the floor knows no line moves, so it holds
    // while the row left out stays the same (as on the editor's screens).
    explicit FloorRecorder(int rows = console::Rows, bool utf8 = true) : folded_(rows < console::Rows), look_(utf8) {}
    std::string name() const override { return "floor"; }
    void start() override { frames_.clear(); bells_ = 0; }
    void bell() override { ++bells_; }
    void keyBoundary(const console::Screen& screen) override {
        floor::Frame frame{screen, bells_};
        if (folded_) terminal::foldScreen(screen, terminal::foldedRow(screen, screen.cursorVisible), frame.screen);
        frames_.push_back(frame);
        bells_ = 0;
    }
    std::uint64_t total() const override { return 0; }
    // Floor bytes of the last `count` key updates (the measured ones: the
    // recorder has seen every boundary since the start, they are the last).
    std::vector<long long> lastKeys(std::size_t count) const {
        std::vector<long long> all = floor::floorOf(frames_, look_);
        if (count > all.size()) count = all.size();
        return std::vector<long long>(all.end() - static_cast<std::ptrdiff_t>(count), all.end());
    }

private:
    bool folded_;
    floor::Look look_;
    std::vector<floor::Frame> frames_;
    int bells_ = 0;
};

}  // namespace bench
