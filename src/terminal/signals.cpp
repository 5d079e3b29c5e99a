// The process's signal handling while the terminal backend has the
// terminal: every signal that would end the process gives the terminal back
// first (and keeps the maze where asked), a stop from outside pauses, and a
// new window size or a continue wakes the key wait.
#include "terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/terminal.h"
#include "runtime/ending_signals.h"
#include "runtime/new_file.h"
#include "runtime/signals_held.h"
#include "runtime/system_calls.h"

namespace terminal {

namespace {
TerminalBackend* theTerminal = nullptr;
void (*keepHandler)() = nullptr;   // keeps what is being edited
void (*tellHandler)() = nullptr;   // says so, once the terminal is back
// Set while a stop request has given the terminal back, until the program
// takes it again: the terminal is then paused, not lost.
volatile sig_atomic_t stopFlag = 0;

// Signals that ask for a repaint (window size, continue after a stop) are
// noted here, and also sent through a pipe so the key wait wakes up for
// them at once.  The pipe is a convenience: without it (no descriptors
// left) the wait still ends, interrupted by the signal, and finds the note.
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t repaintFlag = 0;
volatile sig_atomic_t continueFlag = 0;

void noteSignal(int sig) {
    int saved = errno;
    repaintFlag = 1;
    if (sig == SIGCONT) continueFlag = 1;
    if (signalPipe[1] >= 0) {
        unsigned char b = static_cast<unsigned char>(sig);
        [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &b, 1);
    }
    errno = saved;
}

// A signal whose default is to end the process: keep what is being edited,
// give the terminal back, say where the maze went, drop a half-written
// replacement file, then end by the signal itself (SA_RESETHAND has put its
// default back) so the exit status stays honest.  A crash goes on as it
// would have, so a core dump or the shell's message still follows; it keeps
// the maze too, since the rescue touches nothing but the grid and plain
// system calls (on a stack of its own, so even a stack overflow gets that
// far).
void endBySignal(int sig) {
    if (keepHandler) keepHandler();
    if (TerminalBackend* t = theTerminal) t->restoreFromSignal();
    if (tellHandler) tellHandler();
    runtime::discardUnfinishedFile();
    ::raise(sig);
}

// A stop from outside: the terminal back while stopped, taken again on
// continue (SIGCONT then repaints).
void stopBySignal(int) {
    int saved = errno;
    stopFlag = 1;
    if (TerminalBackend* t = theTerminal) t->restoreFromSignal();
    ::signal(SIGTSTP, SIG_DFL);
    // SIGTSTP is blocked while its own handler runs: unblock it, or the
    // raise below only leaves it pending, the handler is put back before it
    // is delivered, and handler and signal chase each other for ever.
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    // Continued, or never stopped: the kernel drops a stop request to an
    // orphaned process group (no parent in the session to continue it), and
    // then no SIGCONT follows.  Either way the terminal is taken back and the
    // screen repainted; a real SIGCONT only repeats that.
    noteSignal(SIGCONT);
    // The handler back, with the flags the signal table gives it.
    runtime::handleSignal(SIGTSTP, stopBySignal, SA_RESTART);
    errno = saved;
}

// Signal table: what each signal does while the program has the terminal,
// besides the ending signals (runtime/ending_signals.h), which all end by
// endBySignal, so no end leaves the terminal raw.
struct SignalRule {
    int sig;
    void (*handler)(int);
    unsigned flags;
};
constexpr unsigned EndFlags = SA_RESETHAND;                             // a second one ends at once
constexpr unsigned CrashFlags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;  // the raise ends it from inside
const SignalRule SignalRules[] = {
    {SIGWINCH, noteSignal, SA_RESTART},   // the window changed size
    {SIGCONT, noteSignal, SA_RESTART},    // continued after a stop
    {SIGTSTP, stopBySignal, SA_RESTART},  // stop from outside (Ctrl+Z is a key)
};

// Signals ignored while the program runs: a terminal that has gone away must
// not end it silently on a write, and a write over the file size limit is a
// failed write (run-time error 101), not an end without a word.
constexpr int IgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// The stack the crash handlers run on.
alignas(16) char crashStack[64 * 1024];

// The wake-up pipe, above the standard descriptors; none when that fails.
void makePipe() {
    if (signalPipe[0] >= 0) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    fds[0] = runtime::aboveStandardStreams(fds[0]);
    fds[1] = runtime::aboveStandardStreams(fds[1]);
    if (fds[0] >= 0 && fds[1] >= 0) {
        signalPipe[0] = fds[0];
        signalPipe[1] = fds[1];
        return;
    }
    if (fds[0] >= 0) ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
}

// Handlers first, whatever else fails: the pipe and the crash stack only
// make them better.
void takeSignals() {
    stack_t alt{};
    alt.ss_sp = crashStack;
    alt.ss_size = sizeof crashStack;
    sigaltstack(&alt, nullptr);
    for (const SignalRule& r : SignalRules) runtime::handleSignal(r.sig, r.handler, r.flags);
    runtime::forEachEndingSignal(
        [](int sig, bool crash) { runtime::handleSignal(sig, endBySignal, crash ? CrashFlags : EndFlags); });
    for (int sig : IgnoredSignals) ::signal(sig, SIG_IGN);
    makePipe();
}

void releaseSignals() {
    for (const SignalRule& r : SignalRules) ::signal(r.sig, SIG_DFL);
    runtime::forEachEndingSignal([](int sig, bool) { ::signal(sig, SIG_DFL); });
}
}  // namespace

void setEndHandlers(void (*keep)(), void (*tell)()) {
    keepHandler = keep;
    tellHandler = tell;
}

void installSignals(TerminalBackend* terminal) {
    theTerminal = terminal;
    takeSignals();
}

void uninstallSignals() {
    theTerminal = nullptr;
    releaseSignals();
}

TerminalBackend* signalTerminal() { return theTerminal; }
int signalReadFd() { return signalPipe[0]; }
bool stopRequested() { return stopFlag != 0; }
void clearStopRequest() { stopFlag = 0; }
bool repaintNoted() { return repaintFlag != 0; }

RepaintNotes takeRepaintNotes() {
    // The notes are taken with signals held, so none is lost in between; a
    // signal after that notes again, whatever the pipe still holds.
    RepaintNotes notes{};
    {
        runtime::SignalsHeld held;
        notes.continued = continueFlag != 0;
        continueFlag = 0;
        repaintFlag = 0;
    }
    unsigned char drain[32];
    if (signalPipe[0] >= 0)
        while (::read(signalPipe[0], drain, sizeof drain) > 0) {
        }
    return notes;
}

}  // namespace terminal
