// Key decoding: the bytes a terminal sends for a key press become the codes a
// PC keyboard gives (the character code, or 0 followed by a scan code).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/utf8.h"
#include "terminal/mouse.h"

namespace terminal {

// How long a lone ESC waits for what may follow it before it counts as the
// ESC key: long enough that an arrow key whose bytes arrive 200 ms apart
// (a slow or jittery link) is still an arrow.  Every ESC key waits this
// long before it acts.
constexpr int EscapeTimeoutMs = 300;
// How long the rest of a sequence may take once its introducer (ESC [,
// ESC O, ESC ], ESC P) has arrived, from one byte to the next: a sequence
// is ended by its grammar, and only a link that stops inside one waits
// this long.
constexpr int SequenceTimeoutMs = 1500;

class KeyDecoder {
public:
    // utf8: the terminal sends UTF-8, and the bytes of one character make
    // one key.  Otherwise every byte is a key of its own.
    explicit KeyDecoder(bool utf8 = false) : utf8_(utf8) {}

    // Feed raw bytes as they arrive; every key and mouse report they
    // complete is appended to `out`, in the order they were sent (an
    // extended key as two inputs: 0, then its scan code).
    void feed(std::string_view bytes, std::vector<Input>& out);
    // The same as key codes alone: mouse reports are dropped.
    void feed(std::string_view bytes, std::vector<std::uint8_t>& out);

    // How long the caller should wait for the next byte before calling
    // timeout(): EscapeTimeoutMs after a lone ESC, SequenceTimeoutMs inside
    // a sequence, and -1 (wait as long as it takes) when nothing depends on
    // time.  Part of a UTF-8 character does not: it gives no key whatever
    // follows, or when.
    int waitMs() const;
    bool pending() const { return waitMs() >= 0; }
    // No byte came within waitMs(): decide what the bytes held so far are
    // (a lone ESC is the ESC key; an unfinished sequence is dropped).
    void timeout(std::vector<Input>& out);
    void timeout(std::vector<std::uint8_t>& out);

private:
    using Out = std::vector<Input>;

    // Where the decoder stands inside an escape sequence.
    enum class State : std::uint8_t {
        Ground,        // no sequence begun
        Escape,        // ESC seen
        CsiEntry,      // ESC [ seen, nothing after it yet
        Csi,           // ESC [ with parameter / intermediate bytes
        Ss3,           // ESC O, possibly with modifier digits
        LinuxFn,       // ESC [ [ (console function keys)
        Mouse,         // ESC [ M and its three report bytes
        String,        // ESC ] or ESC P string, up to BEL or ESC backslash
        StringEscape,  // ESC inside such a string
    };

    void step(std::uint8_t byte, Out& out);
    void stepText(std::uint8_t byte, Out& out);
    void stepEscape(std::uint8_t byte, Out& out);
    void stepCsi(std::uint8_t byte, Out& out);
    void stepSs3(std::uint8_t byte, Out& out);
    void stepString(std::uint8_t byte, Out& out);
    void append(std::uint8_t byte);
    // Drop the sequence begun; an extra ESC before it still counts as ESC.
    void drop(Out& out);
    // The introducer (ESC [, ESC O, ESC ], ESC P) had nothing after it, so
    // it was Alt plus that character.
    void endAsAlt(Out& out);
    void reset();
    // A complete mouse report (when it is a valid one), then the sequence
    // is done.
    void endWithReport(const std::optional<MouseReport>& report, Out& out);

    bool utf8_;
    std::vector<std::uint8_t> buffer_;  // the sequence begun, ESC first
    State state_ = State::Ground;
    bool altPrefix_ = false;  // an ESC came before this sequence's own ESC
    bool overflow_ = false;   // sequence outgrew the buffer: drop it at its end
    bool digitsOnly_ = true;  // a CSI's parameters so far are all digits (stored or not)
    formats::Utf8Reader text_;        // a UTF-8 character under way
    bool altCharacter_ = false;       // ... typed with Alt: it gives no key
};

}  // namespace terminal
