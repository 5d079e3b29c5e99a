// Key decoding: the bytes a terminal sends for a key press become the codes a
// PC keyboard gives (the character code, or 0 followed by a scan code).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "terminal/mouse.h"

namespace terminal {

// How long the decoder waits for the rest of an escape sequence before it
// settles what it has (a lone ESC is then the ESC key).
constexpr int EscapeTimeoutMs = 40;

class KeyDecoder {
public:
    // Feed raw bytes as they arrive; every key they complete is appended to
    // `out` (one code, or 0 and a scan code).
    void feed(std::string_view bytes, std::vector<std::uint8_t>& out);
    // True while the bytes seen so far may still be the start of a longer
    // sequence, so the caller should wait up to EscapeTimeoutMs for more.
    bool pending() const { return !buffer_.empty(); }
    // No more bytes came in time: settle what is pending.
    void timeout(std::vector<std::uint8_t>& out);
    // The same, with mouse reports kept: keys and reports come out in the
    // order they were sent.  (The forms above swallow reports whole.)
    void feed(std::string_view bytes, std::vector<Input>& out);
    void timeout(std::vector<Input>& out);

private:
    // Where the decoder stands inside an escape sequence.
    enum class State : std::uint8_t {
        Ground,        // nothing pending
        Escape,        // ESC seen
        CsiEntry,      // ESC [ seen, nothing after it yet
        Csi,           // ESC [ with parameter / intermediate bytes
        Ss3,           // ESC O, possibly with modifier digits
        LinuxFn,       // ESC [ [ (console function keys)
        Mouse,         // ESC [ M and its three report bytes
        String,        // ESC ] or ESC P string, up to BEL or ESC backslash
        StringEscape,  // ESC inside such a string
    };

    void step(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void stepEscape(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void stepCsi(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void stepSs3(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void stepString(std::uint8_t byte, std::vector<std::uint8_t>& out);
    void append(std::uint8_t byte);
    // Drop the pending sequence; an extra ESC before it still counts as ESC.
    void swallow(std::vector<std::uint8_t>& out);
    // The introducer (ESC [, ESC O, ESC ], ESC P) had nothing after it, so
    // it was Alt plus that character.
    void settleIntroducer(std::vector<std::uint8_t>& out);
    void reset();
    // A complete mouse report: kept when reports are wanted, then the
    // sequence is done.
    void emitMouse(const std::optional<MouseReport>& report, std::vector<std::uint8_t>& out);

    // A report and how many key codes of the same feed came before it.
    struct PlacedReport {
        std::size_t keysBefore;
        MouseReport report;
    };

    std::vector<std::uint8_t> buffer_;  // the pending sequence, ESC first
    State state_ = State::Ground;
    bool altPrefix_ = false;  // an ESC came before this sequence's own ESC
    bool overflow_ = false;   // sequence outgrew the buffer: drop it at its end
    bool digitsOnly_ = true;  // a CSI's parameters so far are all digits (stored or not)
    std::vector<PlacedReport>* reports_ = nullptr;  // where reports go; null: swallowed
};

}  // namespace terminal
