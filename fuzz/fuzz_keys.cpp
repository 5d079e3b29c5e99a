// KeyDecoder on arbitrary terminal bytes, in both of its forms: a byte a
// key (terminals not in UTF-8) and the joined form of a UTF-8 terminal, in
// which a character's bytes make one key.
//
// Input: byte 0 gives the number of cut points (its low four bits, 0..15)
// and the form (bit 4: UTF-8); then for each cut point two bytes, the length
// of the piece before it and the pause after it (4 ms a step, so up to
// 1020 ms); the rest is the byte stream.  Checked:
//  * cut into those pieces, cut into single bytes or fed whole, then a
//    timeout: the same key codes come out;
//  * the pieces fed with their pauses, the decoder timed out wherever a
//    pause reaches the wait it asks for (as the terminal does): only a lone
//    ESC is ever decided by a pause (no pause up to 1 s breaks a sequence
//    once its introducer has come, nor a UTF-8 character), and the keys and
//    reports are those of the uncut stream with the same decisions made at
//    the same places; with no lone ESC decided, exactly those of the uncut
//    stream;
//  * kept with mouse reports (cut or whole: the same inputs), the keys
//    among them are those same key codes;
//  * the output is a sequence of keys: a plain code, 0 and a scan code from
//    the decoder's tables, or (joined form only) a character whose UTF-8
//    bytes are the last ones fed, valid, with its code page 437 byte of 128
//    or more as its code, or else the code of an other character;
//  * every plain code stands for an input byte at its place: in order, never
//    for a byte not yet fed, and equal to that byte (DEL reads as 8, an
//    application-keypad final byte as its character);
//  * every byte outside an escape sequence (below 0x80 in the joined form)
//    is a key of its own: feeding it ends with that key (NUL as 0,3; DEL as
//    8).  Where sequences start and end is worked out by a reference reader
//    of the grammar keys.cpp documents (below);
//  * in the joined form, the UTF-8 form of a character whose first byte is
//    outside an escape sequence gives that character with its last byte,
//    whatever broken bytes came before it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_codes.h"
#include "formats/cp437.h"
#include "terminal/keys.h"
#include "fuzz_check.h"

namespace {

using Codes = std::vector<std::uint8_t>;
using Inputs = std::vector<console::Input>;
constexpr std::uint8_t Esc = 27;
constexpr int PauseStepMs = 4;

// ---- Scan codes the decoder can give ------------------------------------

constexpr std::uint8_t kKnownScans[] = {
    3,                                                   // NUL (Ctrl+Space)
    72, 141, 152, 80, 145, 160, 75, 115, 155, 77, 116, 157,  // arrows
    71, 119, 151, 79, 117, 159, 73, 132, 153, 81, 118, 161,  // Home End PgUp PgDn
    82, 146, 162, 83, 147, 163, 76, 143,                 // Ins Del keypad centre
    133, 135, 137, 139, 134, 136, 138, 140,              // F11 F12
    15, 148, 165,                                        // Shift+Tab
    14, 28,                                              // Alt+Backspace, Alt+Enter
};

constexpr std::array<bool, 256> kScanKnown = [] {
    std::array<bool, 256> known{};
    for (std::uint8_t s : kKnownScans) known[s] = true;
    for (int s = 59; s <= 68; ++s) known[s] = true;    // F1..F10
    for (int s = 84; s <= 113; ++s) known[s] = true;   // F1..F10 with Shift, Ctrl, Alt
    for (int s = 16; s <= 27; ++s) known[s] = true;    // Alt + q..]
    for (int s = 30; s <= 41; ++s) known[s] = true;    // Alt + a..`
    for (int s = 43; s <= 53; ++s) known[s] = true;    // Alt + \../
    for (int s = 120; s <= 131; ++s) known[s] = true;  // Alt + 1..=
    return known;
}();

// The character an application-keypad final byte (ESC O <final>) stands for.
std::uint8_t keypadChar(std::uint8_t final) {
    constexpr std::string_view finals = "pqrstuvwxyMjklmnoX";
    constexpr std::string_view chars = "0123456789\r*+,-./=";
    std::size_t at = finals.find(static_cast<char>(final));
    return at == std::string_view::npos ? 0 : static_cast<std::uint8_t>(chars[at]);
}

// A plain code may stand for this input byte.
bool standsFor(std::uint8_t code, std::uint8_t input) {
    if (code == input && input != 127) return true;
    if (code == 8 && input == 127) return true;
    return code == keypadChar(input) && code != 0;
}

// `bytes` are the UTF-8 form of `c` (written out here, not by the decoder's
// own helpers), and `c` is a character that form may carry: no surrogate,
// nothing past U+10FFFF, and two bytes or more.
bool isUtf8Of(std::string_view bytes, char32_t c) {
    if (c < 0x80 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    const std::size_t n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (bytes.size() < n) return false;
    bytes = bytes.substr(bytes.size() - n);
    constexpr unsigned Lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    if (static_cast<std::uint8_t>(bytes[0]) != (Lead[n] | (c >> (6 * (n - 1))))) return false;
    for (std::size_t k = 1; k < n; ++k)
        if (static_cast<std::uint8_t>(bytes[k]) != (0x80 | ((c >> (6 * (n - 1 - k))) & 0x3F))) return false;
    return true;
}

// The character whose UTF-8 form `bytes` begins with; 0 when they do not
// begin with one (a continuation byte first, a form cut short, overlong, a
// surrogate or past U+10FFFF: isUtf8Of decides), and `length` its bytes.
char32_t utf8CharacterAt(std::string_view bytes, std::size_t& length) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || bytes.size() < length) return 0;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<std::uint8_t>(bytes[k]) & 0x3F);
    return isUtf8Of(bytes.substr(0, length), c) ? c : 0;
}

// ---- Reference reader of the sequence grammar ----------------------------
//
// Marks the bytes that arrive while no sequence is pending.  The grammar:
//  ESC x          Alt+x (x neither an introducer nor ESC); ESC ESC: Alt for
//                 what the second ESC starts.
//  ESC [ ...      CSI: bytes 0x20..0x7E up to a final byte 0x40..0x7E, or
//                 up to '$' after digits only (rxvt), however many digits:
//                 a sequence too long to store is still read to its end;
//  ESC [ [ x      the console's function keys: x a final byte;
//  ESC [ M a b c  a mouse report: three bytes of any value;
//  ESC O ...      SS3: digits and ';', then any byte 0x20..0x7E ends it;
//  ESC ] / ESC P  a string up to BEL, CAN, SUB or ESC \; it must begin with
//                 BEL or a byte 0x20..0x7E; ESC then anything but '\' ends it
//                 and starts a new sequence.
// A byte that cannot continue CSI, SS3 or the console form (outside
// 0x20..0x7E, resp. not a final byte), and a control byte other than ESC,
// BEL, CAN, SUB inside a string, ends the sequence and is read afresh.
class Reference {
public:
    // True when `byte` arrives with no sequence pending (after any part of
    // the pending sequence it ends has been decided).
    bool outside(std::uint8_t byte) {
        for (;;) {
            switch (state_) {
            case Ground:
                if (byte == Esc) enter(Escape);
                return true;
            case Escape:
                if (byte == '[') return enter(CsiEntry), false;
                if (byte == 'O') return enter(Ss3), false;
                if (byte == ']' || byte == 'P') return enter(String), false;
                if (byte != Esc) state_ = Ground;
                return false;
            case CsiEntry:
                if (byte == '[') return enter(LinuxFn), false;
                if (byte == 'M') return enter(Mouse), false;
                [[fallthrough]];
            case Csi:
                if (!sequenceByte(byte)) break;  // read afresh
                if (finalByte(byte) || (byte == '$' && digitsOnly_ && length_ > 2)) {
                    state_ = Ground;
                    return false;
                }
                if (byte < '0' || byte > '9') digitsOnly_ = false;
                state_ = Csi;
                ++length_;
                return false;
            case Ss3:
                if (!sequenceByte(byte)) break;
                if (!((byte >= '0' && byte <= '9') || byte == ';')) state_ = Ground;
                return false;
            case LinuxFn:
                if (!finalByte(byte)) break;
                state_ = Ground;
                return false;
            case Mouse:
                if (++length_ == 6) state_ = Ground;
                return false;
            case String:
                if (length_ == 2 && byte != 7 && !sequenceByte(byte)) break;
                ++length_;
                if (byte == Esc) return enter(StringEscape), false;
                if (byte == 7 || byte == 24 || byte == 26) return state_ = Ground, false;
                if (byte < 0x20) break;
                return false;
            case StringEscape:
                // ESC \ ends the string; any other byte continues what a
                // fresh ESC starts.
                if (byte == '\\') return state_ = Ground, false;
                enter(Escape);
                continue;
            }
            state_ = Ground;  // the byte ends the sequence and is read afresh
        }
    }

private:
    enum State { Ground, Escape, CsiEntry, Csi, Ss3, LinuxFn, Mouse, String, StringEscape };
    static bool sequenceByte(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }
    static bool finalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
    void enter(State s) {
        // Bytes stored so far: ESC, the introducer, and more.
        if (s == Escape) length_ = 1;
        else if (s == CsiEntry || s == Ss3 || s == String) length_ = 2;
        else if (s == LinuxFn || s == Mouse) length_ = 3;
        if (s == CsiEntry) digitsOnly_ = true;
        state_ = s;
    }

    State state_ = Ground;
    std::size_t length_ = 0;
    bool digitsOnly_ = true;
};

// ---- Feeding -----------------------------------------------------------------

// How the stream is cut: piece lengths and the pause after each piece.
struct Cuts {
    const std::uint8_t* pairs;   // length, pause code; `count` of them
    std::size_t count;
};

// The stream fed in the pieces `cuts` gives, the rest in one piece, then the
// timeout.  With `timed`, the decoder is also timed out after a piece whose
// pause reaches the wait it asks for, and `decided` gets where (bytes fed
// before) each such timeout came.  `Out` picks the decoder's form (keys
// only, or keys and mouse reports).
template <class Out>
Out feedInPieces(bool utf8, std::string_view stream, Cuts cuts, bool timed = false,
                 std::vector<std::size_t>* decided = nullptr) {
    terminal::KeyDecoder decoder(utf8);
    Out out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < cuts.count && at < stream.size(); ++i) {
        const std::size_t length = cuts.pairs[2 * i];
        const std::size_t n = length < stream.size() - at ? length : stream.size() - at;
        decoder.feed(stream.substr(at, n), out);
        at += n;
        const int pause = cuts.pairs[2 * i + 1] * PauseStepMs;
        if (timed && decoder.pending() && pause >= decoder.waitMs()) {
            FUZZ_CHECK(decoder.waitMs() == terminal::EscapeTimeoutMs,
                       "a pause of at most 1 s decided more than a lone ESC");
            decoder.timeout(out);
            if (decided) decided->push_back(at);
        }
    }
    decoder.feed(stream.substr(at), out);
    decoder.timeout(out);
    return out;
}

// The stream fed whole, but for timeouts after the given numbers of bytes.
Inputs feedDeciding(bool utf8, std::string_view stream, const std::vector<std::size_t>& decided) {
    terminal::KeyDecoder decoder(utf8);
    Inputs out;
    std::size_t at = 0;
    for (std::size_t cut : decided) {
        decoder.feed(stream.substr(at, cut - at), out);
        decoder.timeout(out);
        at = cut;
    }
    decoder.feed(stream.substr(at), out);
    decoder.timeout(out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cutCount = data[0] & 15;
    const bool utf8 = (data[0] & 16) != 0;
    if (size < 1 + 2 * cutCount) return 0;
    const Cuts cuts{data + 1, cutCount};
    const std::string_view stream(reinterpret_cast<const char*>(data + 1 + 2 * cutCount), size - 1 - 2 * cutCount);

    const Codes whole = feedInPieces<Codes>(utf8, stream, {nullptr, 0});
    FUZZ_CHECK(feedInPieces<Codes>(utf8, stream, cuts) == whole, "cutting the stream changed the keys");

    // Keeping mouse reports changes no key, and cutting changes no input;
    // every report is at a real screen position.
    const Inputs wholeInputs = feedInPieces<Inputs>(utf8, stream, {nullptr, 0});
    const Inputs inputs = feedInPieces<Inputs>(utf8, stream, cuts);
    FUZZ_CHECK(inputs == wholeInputs, "cutting the stream changed the inputs");
    Codes keysAmongInputs;
    for (const console::Input& in : inputs) {
        if (!in.isMouse) keysAmongInputs.push_back(in.key);
        else FUZZ_CHECK(in.mouse.column >= 1 && in.mouse.row >= 1, "a mouse report off the screen's origin");
    }
    FUZZ_CHECK(keysAmongInputs == whole, "keeping mouse reports changed the keys");

    // Pauses: only lone ESCs are decided by them, and otherwise the cut
    // changes nothing.
    std::vector<std::size_t> decided;
    const Inputs timed = feedInPieces<Inputs>(utf8, stream, cuts, true, &decided);
    FUZZ_CHECK(timed == feedDeciding(utf8, stream, decided), "pauses changed more than the lone ESCs they decided");
    if (decided.empty()) FUZZ_CHECK(timed == wholeInputs, "pauses shorter than the waits changed the input");

    // Byte by byte, remembering which byte each input came out after.
    terminal::KeyDecoder decoder(utf8);
    Reference reference;
    Inputs out;
    std::vector<std::size_t> fedBefore;  // per input: bytes fed when it came out
    char32_t character = 0;              // the character whose last byte is at characterEnd
    std::size_t characterEnd = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(stream[i]);
        const bool outside = reference.outside(byte);
        if (utf8 && outside && byte >= 0x80) {
            std::size_t length = 0;
            if (const char32_t c = utf8CharacterAt(stream.substr(i), length)) {
                character = c;
                characterEnd = i + length - 1;
            }
        }
        const std::size_t before = out.size();
        decoder.feed(stream.substr(i, 1), out);
        fedBefore.resize(out.size(), i + 1);
        const std::size_t n = out.size() - before;
        if (outside && byte != Esc && (!utf8 || byte < 0x80)) {
            // The byte is a key of its own, and the last one this byte gave.
            if (byte == 0) {
                FUZZ_CHECK(n >= 2 && out[out.size() - 2].key == 0 && out.back().key == 3, "NUL did not give 0,3");
            } else {
                FUZZ_CHECK(n >= 1 && !out.back().isMouse && out.back().key == (byte == 127 ? 8 : byte),
                           "a byte outside any sequence was lost or changed");
                FUZZ_CHECK(n == 1 || out[out.size() - 2].key != 0, "a byte outside any sequence became a scan code");
            }
            // Nothing is pending after a byte read on its own.
            FUZZ_CHECK(!decoder.pending(), "a plain key left the decoder pending");
        }
        for (std::size_t k = before; k < out.size(); ++k) {
            const console::Input& in = out[k];
            if (in.isMouse || in.character == 0) continue;
            FUZZ_CHECK(utf8, "a character came out of the byte-a-key form");
            FUZZ_CHECK(k + 1 == out.size(), "something came out after a character in the same byte");
            FUZZ_CHECK(isUtf8Of(stream.substr(0, i + 1), in.character), "a character is not the bytes just fed");
            const int glyph = formats::cp437ByteOf(in.character);
            FUZZ_CHECK(in.key == (glyph >= 128 ? glyph : console::KeyOtherCharacter), "a character's code is wrong");
        }
        if (character != 0 && i == characterEnd) {
            FUZZ_CHECK(n >= 1 && !out.back().isMouse && out.back().character == character,
                       "a character's UTF-8 form outside any sequence gave no character");
            character = 0;
        }
    }
    decoder.timeout(out);
    fedBefore.resize(out.size(), stream.size());
    FUZZ_CHECK(!decoder.pending(), "something is still pending after the timeout");
    FUZZ_CHECK(out == wholeInputs, "feeding byte by byte changed the inputs");

    // Every key is a plain code standing for an input byte at its place, 0
    // and a known scan code, or a character (checked above).
    std::size_t next = 0;  // first input byte the next plain code may stand for
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (out[k].isMouse) continue;
        if (out[k].character != 0) {
            next = fedBefore[k];
            continue;
        }
        if (out[k].key == 0) {
            FUZZ_CHECK(k + 1 < out.size() && !out[k + 1].isMouse, "a 0 without its scan code");
            FUZZ_CHECK(kScanKnown[out[k + 1].key], "a scan code the decoder does not know");
            FUZZ_CHECK(fedBefore[k + 1] == fedBefore[k], "a key was split across feeds");
            ++k;
            continue;
        }
        while (next < fedBefore[k] && !standsFor(out[k].key, static_cast<std::uint8_t>(stream[next]))) ++next;
        FUZZ_CHECK(next < fedBefore[k], "a plain code stands for no input byte at its place");
        ++next;
    }
    return 0;
}
