// The signals the program handles while the terminal backend holds the
// terminal (see signals.cpp for what each one does).
#pragma once

namespace console {

class TerminalBackend;

// Called when the program ends abruptly (a hangup, a request to terminate,
// the terminal gone) before the terminal is given back.  Must be safe to
// call from a signal handler.
void setHangupHandler(void (*handler)());
void runHangupHandler();   // the handler, when one is set

// Handle the signals for `terminal` from now on / no longer.
void installSignals(TerminalBackend* terminal);
void uninstallSignals();
// The terminal the handlers give back, or nullptr.
TerminalBackend* signalTerminal();
// The read end of the pipe the repaint signals arrive through (their numbers,
// one byte each); non-blocking.
int signalReadFd();
// A stop from outside has given the terminal back and it is not taken again.
bool stopRequested();
void clearStopRequest();

}  // namespace console
