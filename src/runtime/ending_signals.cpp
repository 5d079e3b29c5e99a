#include "runtime/ending_signals.h"

#include "runtime/new_file.h"

namespace runtime {

namespace {
// SA_RESETHAND has put the default back on entry, so the raise ends the
// process by the signal once the handler returns.
void dropAndEnd(int sig) {
    discardUnfinishedFile();
    ::raise(sig);
}

void dropOnSignal(int sig, bool) { handleSignal(sig, dropAndEnd, SA_RESETHAND); }
}  // namespace

void forEachEndingSignal(void (*each)(int sig, bool crash)) {
    for (int sig : EndingSignals) each(sig, false);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig, false);
    for (int sig : CrashSignals) each(sig, true);
}

void handleSignal(int sig, void (*handler)(int), unsigned flags) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigfillset(&sa.sa_mask);   // nothing else runs inside the handler
    sa.sa_flags = static_cast<int>(flags);
    sigaction(sig, &sa, nullptr);
}

void dropOutputsOnEndingSignals() {
    forEachEndingSignal(dropOnSignal);
    dropOnSignal(SIGPIPE, false);
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace runtime
