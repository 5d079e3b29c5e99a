// The signals that end a process unless it handles them, as both programs
// name them: each program gives back what it holds (the editor its terminal
// and its maze, both programs an output under way) before it ends by them.
#pragma once
#include <signal.h>

namespace runtime {

// Sent from outside (a kill, a closed terminal, a timer, a limit).  Besides
// these the real-time signals SIGRTMIN..SIGRTMAX end a process too; they
// are no constants.  SIGKILL cannot be handled; SIGPIPE and SIGXFSZ each
// program treats its own way.
constexpr int EndingSignals[] = {SIGHUP,  SIGTERM,   SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGIO,   SIGSTKFLT};

// Raised by a fault of the program itself (a crash): it goes on as it
// would have, core dump and all, once what is held is given back.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// `each` called for every signal above and every real-time one, with
// `crash` set for the crash signals.
void forEachEndingSignal(void (*each)(int sig, bool crash));

// `handler` for `sig` with the sigaction flags `flags`; every other signal
// is held while it runs.
void handleSignal(int sig, void (*handler)(int), unsigned flags);

// For a program that holds nothing but its outputs (mnd): every ending
// signal, SIGPIPE too, first drops the output under way, then ends the
// process as the signal would have; a write over the file size limit is a
// failed write (SIGXFSZ ignored).
void dropOutputsOnEndingSignals();

}  // namespace runtime
