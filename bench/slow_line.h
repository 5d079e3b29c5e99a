// A slow line, simulated: the renderer's frames for a run of keys that come
// faster than a 2400-baud line can carry them, sent either at every key or
// paced as the terminal backend paces them where the kernel tells the output
// queue (a frame waits while earlier output is queued; keys that come
// meanwhile make it stale; the newest screen goes out once the queue is
// empty, looked at every PacingMs).  And the reason it is simulated: a
// pseudo-terminal does not tell its queue.
#pragma once
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture.h"
#include "terminal/render.h"
#include "terminal/terminal.h"

namespace bench {

// Records the screen at every key boundary.
class ScreenRecorder : public Presenter {
public:
    std::string name() const override { return "screens"; }
    void start() override { screens.clear(); }
    void keyBoundary(const console::Screen& s) override { screens.push_back(s); }
    std::uint64_t total() const override { return 0; }
    std::vector<console::Screen> screens;
};

struct LineResult {
    double settleMs = 0;          // from the last key until the last byte is on the line
    std::uint64_t bytes = 0;      // sent for the keys
    int framesSent = 0;
};

// `screens[0]` is on the terminal already; screens[1..] come one per key,
// every `keyMs`, on a line of `baud` (10 bits a byte).
inline LineResult simulateLine(const std::vector<console::Screen>& screens, double keyMs, int baud, bool paced) {
    const double byteMs = 10000.0 / baud;
    const double stepMs = 0.5;   // simulation clock
    terminal::Renderer renderer;
    renderer.begin();
    renderer.frame(screens[0]);
    LineResult r;
    double queue = 0;            // bytes still to go down the line
    bool owed = false;
    std::size_t latest = 0;      // newest screen handed to the presenter
    const std::size_t keys = screens.size() - 1;
    const double lastKeyMs = static_cast<double>(keys) * keyMs;
    double nextPoll = 0;
    auto send = [&](std::size_t i) {
        std::string out = renderer.frame(screens[i]);
        queue += static_cast<double>(out.size());
        r.bytes += out.size();
        ++r.framesSent;
    };
    for (double t = 0;; t += stepMs) {
        queue = std::max(0.0, queue - stepMs / byteMs);
        // Keys at keyMs, 2 keyMs, ...: each ends with a present.
        while (latest < keys && t >= static_cast<double>(latest + 1) * keyMs) {
            ++latest;
            if (paced && queue > 0) {
                owed = true;
                nextPoll = t + terminal::PacingMs;
            } else {
                owed = false;
                send(latest);
            }
        }
        if (paced && owed && t >= nextPoll) {
            if (queue <= 0) {
                owed = false;
                send(latest);
            } else {
                nextPoll = t + terminal::PacingMs;
            }
        }
        if (latest == keys && !owed && queue <= 0) {
            r.settleMs = t - lastKeyMs;
            return r;
        }
    }
}

// What a pseudo-terminal says of its output queue with `bytes` written and
// nobody reading: -1 when the question fails.
inline int ptyQueueReport(int bytes, int& written) {
    int master = -1, slave = -1;
    written = 0;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    fcntl(slave, F_SETFL, O_NONBLOCK);
    std::string chunk(static_cast<std::size_t>(bytes), 'x');
    ssize_t n = write(slave, chunk.data(), chunk.size());
    written = n > 0 ? static_cast<int>(n) : 0;
    int queued = -1;
    if (ioctl(slave, TIOCOUTQ, &queued) != 0) queued = -1;
    close(slave);
    close(master);
    return queued;
}

}  // namespace bench
