#include "runtime/ending_signals.h"

#include "runtime/new_file.h"

namespace runtime {

namespace {
void dropAndEnd(int sig) {
    discardUnfinishedFile();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void handle(int sig) {
    struct sigaction sa{};
    sa.sa_handler = dropAndEnd;
    sigfillset(&sa.sa_mask);   // nothing else runs inside the handler
    sa.sa_flags = SA_RESETHAND;   // the raised signal ends it once the handler returns
    sigaction(sig, &sa, nullptr);
}
}  // namespace

void dropOutputsOnEndingSignals() {
    for (int sig : EndingSignals) handle(sig);
    for (int sig : CrashSignals) handle(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handle(sig);
    handle(SIGPIPE);
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace runtime
