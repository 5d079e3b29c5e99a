#include "terminal/terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "formats/number_text.h"
#include "runtime/encoding.h"
#include "runtime/run_error.h"
#include "runtime/signals_held.h"
#include "runtime/system_calls.h"
#include "terminal/fold.h"
#include "terminal/signals.h"

namespace terminal {

namespace {
// The Linux console's bell pitch and length back to their defaults.
constexpr const char* LinuxBellBack = "\x1b[10]\x1b[11]";
// Said on standard error when the terminal's modes could not be given back.
constexpr char ModesNotBack[] =
    "planszownik: nie udalo sie przywrocic ustawien terminala (przywroci je polecenie: stty sane)\n";

// The monotonic clock in milliseconds.
long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
}  // namespace

TerminalBackend::~TerminalBackend() {
    restore();
    if (fd_ >= 0) ::close(fd_);
}

bool TerminalBackend::open() {
    // Never on descriptors 0 to 2, even when those are closed: an empty file
    // name stands for standard input or output, which must not turn into
    // the keyboard or the screen.
    fd_ = runtime::aboveStandardStreams(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (fd_ < 0) return false;
    if (::tcgetattr(fd_, &saved_) != 0) {
        int err = errno;
        ::close(fd_);
        fd_ = -1;
        errno = err;
        return false;
    }
    // The Linux console answers the keyboard-type query; other terminals don't.
    char kbType = 0;
    linuxConsole_ = ::ioctl(fd_, KDGKBTYPE, &kbType) == 0;
    // The encoding of the terminal, as its locale names it: what is drawn,
    // and whether a typed character is one byte or several.
    const bool utf8 = runtime::terminalUsesUtf8();
    renderer_ = Renderer(linuxConsole_, utf8);
    decoder_ = KeyDecoder(utf8);

    termios raw = saved_;
    // Input: no break signal, no CR/NL translation, no parity marks, keep all
    // 8 bits, no XON/XOFF so Ctrl+S and Ctrl+Q arrive as keys.
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    // Output: sent exactly as written; the renderer writes its own CR LF.
    raw.c_oflag &= ~OPOST;
    // Local: no echo, no line editing, no signal keys (Ctrl+C gives 3,
    // Ctrl+Z gives 26), no extended input processing (Ctrl+V).
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Control: 8-bit characters.
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A read returns as soon as one byte is there.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = raw;
    {
        // The handlers come before the modes change: a signal from here on
        // gives the modes back, and one meanwhile waits for both.
        runtime::SignalsHeld held;
        installSignals(this);
        if (runtime::retryInterrupted([&] { return ::tcsetattr(fd_, TCSAFLUSH, &raw_); }) != 0) {
            int err = errno;
            uninstallSignals();
            ::close(fd_);
            fd_ = -1;
            errno = err;
            return false;
        }
        active_ = true;
    }
    // A terminal lost at once ends the run at its first key (exit status
    // 129), like one lost later: nothing is thrown from here.
    try {
        send(renderer_.begin());
        checkSize();
    } catch (const runtime::ProgramEnd&) {
    }
    return true;
}

// Write everything or report failure; never throws.
bool TerminalBackend::sendQuietly(const char* bytes, std::size_t size) {
    std::size_t done = 0;
    int stalls = 0;
    while (done < size) {
        ssize_t n = ::write(fd_, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && ++stalls < 10) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        return false;   // EIO and friends: the terminal is gone
    }
    return true;
}

void TerminalBackend::send(const std::string& bytes) {
    if (!sendQuietly(bytes.data(), bytes.size())) terminalLost();
}

void TerminalBackend::checkSize() {
    winsize ws{};
    if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) {
        ws.ws_col = Columns;   // size unknown: assume it fits
        ws.ws_row = Rows;
    }
    // 24 rows still show the whole screen, folded by one blank row.
    bool small = ws.ws_col < Columns || ws.ws_row < FoldedRows;
    bool changed = ws.ws_col != width_ || ws.ws_row != height_;
    width_ = ws.ws_col;
    height_ = ws.ws_row;
    if (small) {
        tooSmall_ = true;
        showSizeNotice();
        return;
    }
    if (tooSmall_ || changed) {
        tooSmall_ = false;
        renderer_.setRows(height_);
        renderer_.invalidate();
    }
}

void TerminalBackend::showSizeNotice() {
    std::string notice = "\x1b[0m\x1b[H\x1b[2JOkno terminala jest za male (";
    formats::appendDecimal(notice, width_);
    notice += 'x';
    formats::appendDecimal(notice, height_);
    notice += ").\r\nPowieksz je do co najmniej 80x24 znakow.";
    send(notice);
    renderer_.invalidate();
}

// Bytes written but not yet sent down the line, as the kernel tells it (a
// serial line does; a pseudo-terminal always says 0, so there every frame
// goes out at once).
int TerminalBackend::queuedOutput() const {
    int queued = 0;
    return ::ioctl(fd_, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

// On a slow line a frame waits while earlier output is still queued: keys
// that come meanwhile are handled first, and only the newest screen goes out
// once the line is free, instead of every frame in turn.
void TerminalBackend::present(const Screen& screen) {
    if (active_ && !tooSmall_ && queuedOutput() > 0) {
        last_ = &screen;
        heldBack_ = true;
        return;
    }
    presentNow(screen);
}

void TerminalBackend::presentNow(const Screen& screen) {
    last_ = &screen;
    heldBack_ = false;
    if (!active_ || tooSmall_) return;
    std::string bytes = renderer_.frame(screen);
    // The mouse is the editor's from the moment its screen is shown.
    if (mouseWanted_ && !mouseOn_) {
        bytes += MouseReportingOn;
        mouseOn_ = 1;
    }
    if (!bytes.empty()) send(bytes);
}

// The held-back frame, once no key is waiting and the queue has drained.
void TerminalBackend::presentHeldBack() {
    if (heldBack_ && inputs_.empty() && last_ && queuedOutput() == 0) present(*last_);
}

// mouseOn_ means reporting may be on: it is set before the switch on is
// written and cleared only once the switch off is out, so a signal in
// between still sends the switch off.
void TerminalBackend::setMouseReporting(bool on) {
    mouseWanted_ = on;
    if (!on && mouseOn_) {
        if (active_) send(MouseReportingOff);
        mouseOn_ = 0;
    }
}

void TerminalBackend::terminalLost() {
    // Nothing can be shown any more: stop talking to the terminal.  The end
    // of the run keeps a maze that is being edited.
    active_ = false;
    throw runtime::ProgramEnd{TerminalLostExitCode, {}, {}};
}

void TerminalBackend::resume() {
    if (signalTerminal() != this) return;
    runtime::retryInterrupted([&] { return ::tcsetattr(fd_, TCSADRAIN, &raw_); });
    active_ = true;
    clearStopRequest();
    send(renderer_.begin());
    renderer_.invalidate();
    checkSize();
}

// What the noted signals asked for: a new size or a continue; either way
// the whole screen is painted again from the model.
void TerminalBackend::handleSignals() {
    if (takeRepaintNotes().continued) resume();
    else checkSize();
    renderer_.invalidate();
    if (last_) present(*last_);
}

// Wait for input (or a signal) up to timeoutMs (-1: no limit) and decode
// what arrives.
void TerminalBackend::readInput(int timeoutMs) {
    if (repaintNoted()) return handleSignals();
    // Without a wake-up pipe (descriptor -1, which poll skips) a signal
    // still ends the wait with EINTR, and its note is found on the next round.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {signalReadFd(), POLLIN, 0}};
    int n = ::poll(fds, 2, timeoutMs);
    if (n < 0) {
        if (errno == EINTR) return;
        terminalLost();
    }
    std::vector<Input> out;
    if (n == 0 && decoder_.pending() && nowMs() >= decoderDeadline_) decoder_.timeout(out);
    if ((fds[1].revents & POLLIN) || repaintNoted()) handleSignals();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        char buf[256];
        ssize_t got = ::read(fd_, buf, sizeof buf);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) terminalLost();   // end of file or EIO: the terminal is gone
        decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), out);
        if (decoder_.pending()) decoderDeadline_ = nowMs() + decoder_.waitMs();
    }
    // Keys and reports that come while the size notice shows are dropped:
    // the terminal does not show what they would act on.
    if (!tooSmall_) queue(out);
}

// Decoded input into the queue.  Mouse reports count only while the program
// wants them; their rows become model rows.
void TerminalBackend::queue(const std::vector<Input>& decoded) {
    for (Input in : decoded) {
        if (in.isMouse) {
            if (!mouseWanted_) continue;
            in.mouse.row = renderer_.modelRow(in.mouse.row);   // the row as shown, folded or not
        }
        inputs_.push_back(in);
    }
}

// Wait until something is queued.
void TerminalBackend::awaitInput() {
    while (inputs_.empty()) {
        // Given back by a stop request: the continue in the signal pipe
        // takes it again.  Otherwise an inactive terminal is a lost one.
        if (!active_ && !stopRequested()) terminalLost();
        // The rest of an escape sequence is waited for until its deadline;
        // a frame held back looks at the output queue every PacingMs
        // meanwhile.
        int wait = -1;
        if (decoder_.pending()) wait = static_cast<int>(std::max(0LL, decoderDeadline_ - nowMs()));
        if (heldBack_ && (wait < 0 || wait > PacingMs)) wait = PacingMs;
        readInput(wait);
        presentHeldBack();
    }
}

bool TerminalBackend::keyCodePending() {
    return std::any_of(inputs_.begin(), inputs_.end(), [](const Input& in) { return !in.isMouse; });
}

Input TerminalBackend::nextInput() {
    awaitInput();
    Input in = inputs_.front();
    inputs_.pop_front();
    return in;
}

// A mouse report is never a key: reports before the next key are dropped.
Input TerminalBackend::nextKey() {
    for (;;) {
        Input in = nextInput();
        if (!in.isMouse) return in;
    }
}

std::uint8_t TerminalBackend::nextKeyCode() { return nextKey().key; }

void TerminalBackend::startTone(int hertz) {
    if (!active_) return;
    if (linuxConsole_) {
        // The console's own bell, at this pitch and for the length of a beep.
        std::string setBell = "\x1b[10;";
        formats::appendDecimal(setBell, hertz);
        setBell += "]\x1b[11;200]";
        send(setBell);
    }
    renderer_.bell();
}

void TerminalBackend::wait(int milliseconds) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += (milliseconds % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_nsec -= 1000000000L;
        ++until.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void TerminalBackend::finish(const Screen& screen) {
    if (active_ && !tooSmall_) {
        std::string bytes = renderer_.end(screen);
        if (!sendQuietly(bytes.data(), bytes.size())) active_ = false;
    }
    restore();
}

void TerminalBackend::restore() {
    if (fd_ < 0 || signalTerminal() != this) return;
    // Reporting that may be on is switched off even on a terminal that
    // failed a write: should it still be there, the shell gets no reports.
    if (mouseOn_) sendQuietly(MouseReportingOff, std::strlen(MouseReportingOff));
    if (active_) {
        if (tooSmall_) {
            // The notice is what shows: the modes back below it.
            const char* back = terminalModesBack(linuxConsole_);
            sendQuietly(back, std::strlen(back));
            sendQuietly("\r\n", 2);
        }
        if (linuxConsole_) sendQuietly(LinuxBellBack, std::strlen(LinuxBellBack));
    }
    modesBack();
    active_ = false;
    mouseOn_ = 0;
    uninstallSignals();
}

// The saved modes back, however often a signal interrupts; when they cannot
// be set on a terminal that is still there, one line on standard error says
// so and how to get them back.  Only async-signal-safe calls.
void TerminalBackend::modesBack() {
    if (runtime::retryInterrupted([&] { return ::tcsetattr(fd_, TCSADRAIN, &saved_); }) == 0) return;
    termios now{};
    if (runtime::retryInterrupted([&] { return ::tcgetattr(fd_, &now); }) != 0) return;   // the terminal is gone
    runtime::writeAll(STDERR_FILENO, ModesNotBack, sizeof ModesNotBack - 1);
}

// Only async-signal-safe calls: the modes back (as at every other end),
// the console's bell as it was, and the cursor at the model's output
// position.
void TerminalBackend::restoreFromSignal() {
    if (fd_ < 0) return;
    if (mouseOn_) sendQuietly(MouseReportingOff, std::strlen(MouseReportingOff));
    if (active_) {
        char bytes[160];
        char* p = bytes;
        char* const end = bytes + sizeof bytes - 16;   // room for the move
        auto add = [&](const char* text) {
            while (*text && p < end) *p++ = *text++;
        };
        add(terminalModesBack(linuxConsole_));
        if (linuxConsole_) add(LinuxBellBack);
        if (last_ && !tooSmall_) {   // nothing presented yet: the cursor is still home
            *p++ = '\x1b';
            *p++ = '[';
            p = formats::putDecimal(p, renderer_.terminalRow(last_->row));
            *p++ = ';';
            p = formats::putDecimal(p, last_->column);
            *p++ = 'H';
        } else if (tooSmall_) {
            add("\r\n");   // below the size notice
        }
        sendQuietly(bytes, static_cast<std::size_t>(p - bytes));
    }
    modesBack();
    active_ = false;
    mouseOn_ = 0;   // a continue switches it on again with the repaint
}

}  // namespace terminal
