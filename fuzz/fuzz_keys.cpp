// KeyDecoder on arbitrary terminal bytes.
//
// Input: byte 0 gives the number of cut points (0..15), the next bytes the
// lengths of the chunks between them; the rest is the byte stream.  Checked:
//  * cut into those chunks, cut into single bytes or fed whole, then a
//    timeout: the same key codes come out;
//  * kept with mouse reports (cut or whole: the same inputs), the keys
//    among them are those same key codes;
//  * the output is a sequence of keys: a plain code, or 0 and a scan code
//    from the decoder's tables;
//  * every plain code stands for an input byte at its place: in order, never
//    for a byte not yet fed, and equal to that byte (DEL reads as 8, an
//    application-keypad final byte as its character);
//  * every byte outside an escape sequence is a key of its own: feeding it
//    ends with that key (NUL as 0,3; DEL as 8).  Where sequences start and
//    end is worked out by a reference reader of the grammar keys.cpp
//    documents (below).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "terminal/keys.h"
#include "fuzz_check.h"

namespace {

using Codes = std::vector<std::uint8_t>;
constexpr std::uint8_t Esc = 27;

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
    // the pending sequence it ends has been settled).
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

// The stream fed in pieces of the given lengths, the rest in one piece, then
// the ESC timeout; `Out` picks the decoder's form (keys only, or keys and
// mouse reports).
template <class Out>
Out feedInChunks(std::string_view stream, const std::uint8_t* lengths, std::size_t count) {
    terminal::KeyDecoder decoder;
    Out out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < stream.size(); ++i) {
        std::size_t n = lengths[i] < stream.size() - at ? lengths[i] : stream.size() - at;
        decoder.feed(stream.substr(at, n), out);
        at += n;
    }
    decoder.feed(stream.substr(at), out);
    decoder.timeout(out);
    return out;
}

Codes decodeInChunks(std::string_view stream, const std::uint8_t* lengths, std::size_t count) {
    return feedInChunks<Codes>(stream, lengths, count);
}

Codes decodeWhole(std::string_view stream) { return decodeInChunks(stream, nullptr, 0); }

// The same stream through the form that keeps mouse reports.
std::vector<console::Input> inputsInChunks(std::string_view stream, const std::uint8_t* lengths, std::size_t count) {
    return feedInChunks<std::vector<console::Input>>(stream, lengths, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cuts = data[0] % 16;
    if (size < 1 + cuts) return 0;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1 + cuts), size - 1 - cuts);

    const Codes whole = decodeWhole(stream);
    FUZZ_CHECK(decodeInChunks(stream, data + 1, cuts) == whole, "cutting the stream changed the keys");

    // Keeping mouse reports changes no key, and cutting changes no input;
    // every report is at a real screen position.
    const auto inputs = inputsInChunks(stream, data + 1, cuts);
    FUZZ_CHECK(inputs == inputsInChunks(stream, nullptr, 0), "cutting the stream changed the inputs");
    Codes keysAmongInputs;
    for (const console::Input& in : inputs) {
        if (!in.isMouse) keysAmongInputs.push_back(in.key);
        else FUZZ_CHECK(in.mouse.column >= 1 && in.mouse.row >= 1, "a mouse report off the screen's origin");
    }
    FUZZ_CHECK(keysAmongInputs == whole, "keeping mouse reports changed the keys");

    // Byte by byte, remembering which byte each code came out after.
    terminal::KeyDecoder decoder;
    Reference reference;
    Codes out;
    std::vector<std::size_t> fedBefore;  // per code: bytes fed when it came out
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(stream[i]);
        const bool outside = reference.outside(byte);
        const std::size_t before = out.size();
        decoder.feed(stream.substr(i, 1), out);
        fedBefore.resize(out.size(), i + 1);
        if (outside && byte != Esc) {
            // The byte is a key of its own, and the last one this byte gave.
            const std::size_t n = out.size() - before;
            if (byte == 0) {
                FUZZ_CHECK(n >= 2 && out[out.size() - 2] == 0 && out.back() == 3, "NUL did not give 0,3");
            } else {
                FUZZ_CHECK(n >= 1 && out.back() == (byte == 127 ? 8 : byte),
                           "a byte outside any sequence was lost or changed");
                FUZZ_CHECK(n == 1 || out[out.size() - 2] != 0, "a byte outside any sequence became a scan code");
            }
        }
        if (outside && byte != Esc) {
            // Nothing is pending after a byte read on its own.
            FUZZ_CHECK(!decoder.pending(), "a plain key left the decoder pending");
        }
    }
    decoder.timeout(out);
    fedBefore.resize(out.size(), stream.size());
    FUZZ_CHECK(!decoder.pending(), "something is still pending after the timeout");
    FUZZ_CHECK(out == whole, "feeding byte by byte changed the keys");

    // Every key is a plain code standing for an input byte at its place, or
    // 0 and a known scan code.
    std::size_t next = 0;  // first input byte the next plain code may stand for
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (out[k] == 0) {
            FUZZ_CHECK(k + 1 < out.size(), "a 0 without its scan code");
            FUZZ_CHECK(kScanKnown[out[k + 1]], "a scan code the decoder does not know");
            FUZZ_CHECK(fedBefore[k + 1] == fedBefore[k], "a key was split across feeds");
            ++k;
            continue;
        }
        while (next < fedBefore[k] && !standsFor(out[k], static_cast<std::uint8_t>(stream[next]))) ++next;
        FUZZ_CHECK(next < fedBefore[k], "a plain code stands for no input byte at its place");
        ++next;
    }
    return 0;
}
