// Records the screen at every key boundary (and the bells on the way) so
// that the byte floor can be computed over the whole script afterwards.
#pragma once
#include <vector>

#include "byte_floor.h"
#include "capture.h"

namespace bench {

class FloorRecorder : public Presenter {
public:
    std::string name() const override { return "floor"; }
    void start() override { frames_.clear(); bells_ = 0; }
    void bell() override { ++bells_; }
    void keyBoundary(const console::Screen& screen) override {
        frames_.push_back({screen, bells_});
        bells_ = 0;
    }
    std::uint64_t total() const override { return 0; }
    // Floor bytes of the last `count` key updates (the measured ones: the
    // recorder has seen every boundary since the start, they are the last).
    std::vector<long long> lastKeys(std::size_t count) const {
        std::vector<long long> all = floor::floorOf(frames_);
        if (count > all.size()) count = all.size();
        return std::vector<long long>(all.end() - static_cast<std::ptrdiff_t>(count), all.end());
    }

private:
    std::vector<floor::Frame> frames_;
    int bells_ = 0;
};

}  // namespace bench
