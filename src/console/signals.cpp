// The process's signal handling while the terminal backend has the
// terminal: abrupt ends give the terminal back (and rescue the maze where
// asked), a stop from outside pauses, and a new window size or a continue
// wakes the key wait through a pipe.
#include "console/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/terminal.h"

namespace console {

namespace {
TerminalBackend* theTerminal = nullptr;
void (*keepHandler)() = nullptr;   // keeps what is being edited
void (*tellHandler)() = nullptr;   // says so, once the terminal is back
// Set while a stop request has given the terminal back, until the program
// takes it again: the terminal is then paused, not lost.
volatile sig_atomic_t stopFlag = 0;

// Signals that ask for a repaint (window size, continue after a stop)
// arrive through a pipe, so the key wait wakes up for them.
int signalPipe[2] = {-1, -1};

void noteSignal(int sig) {
    int saved = errno;
    unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &b, 1);
    errno = saved;
}

// The program is told to end (hangup, terminate, interrupt, quit): rescue
// the maze where that is asked for, give the terminal back, then end by the
// signal itself so the exit status stays honest.
void endBySignal(int sig) {
    if (keepHandler && (sig == SIGHUP || sig == SIGTERM)) keepHandler();
    if (TerminalBackend* t = theTerminal) t->restoreFromSignal();
    if (tellHandler) tellHandler();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A crash: the terminal back first, then the crash goes on as it would have.
void endByCrash(int sig) {
    if (TerminalBackend* t = theTerminal) t->restoreFromSignal();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A stop from outside: the terminal back while stopped, taken again on
// continue (SIGCONT then repaints through the pipe).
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
    // screen repainted through the pipe; a real SIGCONT only repeats that.
    noteSignal(SIGCONT);
    // The handler back, with the flags the signal table gives it.
    struct sigaction sa{};
    sa.sa_handler = stopBySignal;
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &sa, nullptr);
    errno = saved;
}

// Signal table: what each signal does while the program has the terminal.
struct SignalRule {
    int sig;
    void (*handler)(int);
    unsigned flags;
};
const SignalRule SignalRules[] = {
    {SIGWINCH, noteSignal, SA_RESTART},   // the window changed size
    {SIGCONT, noteSignal, SA_RESTART},    // continued after a stop
    {SIGTSTP, stopBySignal, SA_RESTART},  // stop from outside (Ctrl+Z is a key)
    {SIGHUP, endBySignal, SA_RESETHAND},
    {SIGTERM, endBySignal, SA_RESETHAND},
    {SIGINT, endBySignal, SA_RESETHAND},
    {SIGQUIT, endBySignal, SA_RESETHAND},
    {SIGSEGV, endByCrash, SA_RESETHAND | SA_NODEFER},
    {SIGBUS, endByCrash, SA_RESETHAND | SA_NODEFER},
    {SIGFPE, endByCrash, SA_RESETHAND | SA_NODEFER},
    {SIGILL, endByCrash, SA_RESETHAND | SA_NODEFER},
    {SIGABRT, endByCrash, SA_RESETHAND | SA_NODEFER},
};

void takeSignals() {
    if (signalPipe[0] < 0) {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    }
    for (const SignalRule& r : SignalRules) {
        struct sigaction sa{};
        sa.sa_handler = r.handler;
        sigfillset(&sa.sa_mask);   // nothing else runs inside a handler
        sa.sa_flags = static_cast<int>(r.flags);
        sigaction(r.sig, &sa, nullptr);
    }
    // A terminal that has gone away must not kill us silently on write.
    ::signal(SIGPIPE, SIG_IGN);
}

void releaseSignals() {
    for (const SignalRule& r : SignalRules) ::signal(r.sig, SIG_DFL);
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

}  // namespace console
