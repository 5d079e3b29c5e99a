// What the console needs from the world outside the model: key codes,
// presenting the model, the speaker and the clock.  The terminal backend is
// the real one; tests and benchmarks plug in a scripted one.
#pragma once
#include <cstdint>
#include "console/input.h"
#include "console/screen.h"

namespace console {

// One console operation, as Backend::operation is told of it.
enum class Operation : std::uint8_t {
    Clear,        // clearScreen
    Move,         // a gotoXY that moved: a = column, b = row
    Colour,       // setTextColor: a = the colour, 0..15
    Write,        // one byte written (writeText, writeLine, its CR LF): a = the byte
    ShowCursor,
    HideCursor,
};

class Backend {
public:
    virtual ~Backend() = default;
    // Bring the real display up to date with the model.  Called before every
    // wait for a key, every delay and at every end.
    virtual void present(const Screen& screen) = 0;
    // The same before a file operation that may wait: the display is
    // brought up to date now, even where present would hold a frame back
    // for later (no key wait will come to send it while the file waits).
    virtual void presentNow(const Screen& screen) { present(screen); }
    // Next key code as a PC keyboard gives it (0 then a scan code for keys
    // without a character).  Blocks.
    virtual std::uint8_t nextKeyCode() = 0;
    // True when a key code is already waiting, so nextKeyCode will not block.
    virtual bool keyCodePending() = 0;
    // The same key as nextKeyCode gives, with the character of a key typed
    // as several bytes (UTF-8) alongside: what a typed line needs.  Never a
    // mouse report.  Blocks.
    virtual Input nextKey() { return Input::keyCode(nextKeyCode()); }
    // Next key code or mouse report, in the order they came.  Blocks.  A
    // backend without a mouse gives only keys.
    virtual Input nextInput() { return Input::keyCode(nextKeyCode()); }
    // True when a key code or a report is already waiting.
    virtual bool inputPending() { return keyCodePending(); }
    // Ask the terminal for mouse reports, or no longer.  Reports that arrive
    // while reporting is off are dropped, and nextKeyCode passes over them
    // at all times (a report is never a key).
    virtual void setMouseReporting(bool) {}
    virtual void bell() = 0;                 // byte 7 was written
    virtual void startTone(int hertz) = 0;   // sound
    virtual void stopTone() = 0;             // noSound
    virtual void wait(int milliseconds) = 0; // delay
    // The program ends: show the last screen and give the terminal back.
    virtual void finish(const Screen& screen) = 0;
#ifdef PLANSZOWNIK_WATCH_OPERATIONS
    // Each console operation as it is made, only in a build made to watch
    // them (the benchmark counts what a port that sends every operation to
    // the terminal at once would send); other builds have no such entry.
    virtual void operation(Operation, int /*a*/, int /*b*/) {}
#endif
};

}  // namespace console
