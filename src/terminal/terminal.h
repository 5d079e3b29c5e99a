// The real console: keys from and drawing on the controlling terminal
// (/dev/tty), so standard input and output stay free for file data.
#pragma once
#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <deque>
#include <string>

#include "terminal/model.h"
#include "terminal/keys.h"
#include "terminal/render.h"

namespace terminal {

class TerminalBackend : public Backend {
public:
    TerminalBackend() = default;
    ~TerminalBackend() override;
    // Take the terminal over; false (with errno set) when there is none.
    bool open();

    void present(const Screen& screen) override;
    void presentNow(const Screen& screen) override;
    std::uint8_t nextKeyCode() override;
    bool keyCodePending() override;
    Input nextKey() override;
    Input nextInput() override;
    bool inputPending() override { return !inputs_.empty(); }
    void setMouseReporting(bool on) override;
    void bell() override { renderer_.bell(); }
    void startTone(int hertz) override;
    void stopTone() override {}
    void wait(int milliseconds) override;
    void finish(const Screen& screen) override;

    // Give the terminal its modes back (safe to call more than once).
    void restore();
    // The same from a signal handler: only async-signal-safe calls.
    void restoreFromSignal();
    // Take the terminal back after a stop (the shell may have changed it).
    void resume();

private:
    void send(const std::string& bytes);
    bool sendQuietly(const char* bytes, std::size_t size);
    void handleSignals();
    void readInput(int timeoutMs);
    void checkSize();
    void showSizeNotice();
    int queuedOutput() const;
    void presentHeldBack();
    void queue(const std::vector<Input>& decoded);
    void awaitInput();
    [[noreturn]] void terminalLost();
    void modesBack();

    int fd_ = -1;
    bool active_ = false;
    bool linuxConsole_ = false;
    bool tooSmall_ = false;
    int width_ = 0, height_ = 0;
    termios saved_{};
    termios raw_{};
    Renderer renderer_;
    KeyDecoder decoder_;
    // When the decoder's wait for more bytes ends (the monotonic clock, in
    // ms): each byte that leaves it waiting starts the wait anew.
    long long decoderDeadline_ = 0;
    std::deque<Input> inputs_;   // decoded, not yet handed out
    // Mouse reporting: wanted by the program (the editor), and switched on
    // in the terminal.  It is switched on with the first frame presented
    // after it is wanted, and off at once when no longer wanted, at every
    // end and before a stop (the latter from a signal handler).
    bool mouseWanted_ = false;
    volatile sig_atomic_t mouseOn_ = 0;
    // The model as last presented: the program-wide screen, which lives for
    // the whole run, so a repaint after a signal draws it as it stands.
    const Screen* last_ = nullptr;
    // A frame held back because earlier output was still queued for the
    // line; it goes out once the queue has drained, unless a key comes first
    // (the next frame then covers both).
    bool heldBack_ = false;
};

// How often the key wait looks at the output queue while a frame is held back.
constexpr int PacingMs = 5;

// Exit code when the terminal has gone away under the program.
constexpr int TerminalLostExitCode = 129;

}  // namespace terminal
