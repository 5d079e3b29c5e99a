// Every signal held back for the life of the object, then let through as
// before: a step that must not be cut in half by a handler (a file put in
// place, the rescue written, the repaint notes taken) runs inside one.
// Only async-signal-safe calls, so handlers may use it too.
#pragma once
#include <signal.h>

namespace runtime {

class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &before_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_{};
};

}  // namespace runtime
