// The signals the program handles while the terminal backend holds the
// terminal (see signals.cpp for what each one does).
#pragma once

namespace terminal {

class TerminalBackend;

// Called when a signal ends the program: `keep` before the terminal is
// given back (to keep what is being edited), `tell` after it (to say so).
// Both must be safe to call from a signal handler.
void setEndHandlers(void (*keep)(), void (*tell)());

// Handle the signals for `terminal` from now on / no longer.
void installSignals(TerminalBackend* terminal);
void uninstallSignals();
// The terminal the handlers give back, or nullptr.
TerminalBackend* signalTerminal();
// The read end of the pipe that wakes the key wait for a repaint signal;
// non-blocking; -1 when no pipe could be made.
int signalReadFd();
// A repaint signal (new window size, continue) has arrived since the notes
// were last taken.
bool repaintNoted();
// Take the notes (and empty the pipe): whether a continue was among them.
struct RepaintNotes {
    bool continued;
};
RepaintNotes takeRepaintNotes();
// A stop from outside has given the terminal back and it is not taken again.
bool stopRequested();
void clearStopRequest();

}  // namespace terminal
