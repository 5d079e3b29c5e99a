// Key decoding: terminal bytes become PC keyboard codes.
//
// Rules the decoder follows (all data lives in the tables below):
//  * A byte outside an escape sequence is a key of its own: DEL and BS are
//    Backspace (8), NUL (Ctrl+Space / Ctrl+@) is 0,3 as on the PC (a bare 0
//    would read as the start of a two-byte code), every other byte, 8-bit
//    ones included, is its own code.
//  * In UTF-8 the bytes 80..FF make characters instead: one key for the
//    whole character, its code page 437 byte where that is 128 or more
//    (e with an acute accent is 130), KeyOtherCharacter for the rest (most
//    Polish letters), with the character itself alongside.  Broken UTF-8 (a
//    continuation byte with no lead byte, a lead byte followed by something
//    else, an overlong form) gives no key for its bytes; a byte that
//    interrupts a character is read afresh.
//  * ESC starts a sequence. ESC + a character is Alt+that key; Alt with a
//    character the PC has no Alt code for (Alt+Space, Ctrl+Alt+letter, Alt
//    with a non-ASCII character) is dropped like an unknown sequence, so only
//    the ESC key itself ever gives 27. ESC ESC ... is Alt plus whatever the
//    second ESC starts; ESC ESC alone is two ESC keys.
//  * ESC [ (CSI), ESC O (SS3), ESC ] (OSC) and ESC P (DCS) are introducers:
//    Alt+[, Alt+O, Alt+] and Alt+P are recognised only when the timeout finds
//    the introducer with nothing after it.
//  * Time decides only a lone ESC (EscapeTimeoutMs): once an introducer has
//    come, the sequence is read to the end its grammar gives, however its
//    bytes are spread over reads, unless the link stops for
//    SequenceTimeoutMs inside it.
//  * Mouse reports (ESC [ M and three bytes; ESC [ < ... M or m) come out
//    as reports, among the keys in the order they came.
//  * A complete sequence that names no key (focus, paste markers, strings,
//    unknown keys) is dropped whole. When the sequence had an extra ESC
//    before it, that ESC still comes out as 27.
//  * A byte that cannot continue the sequence begun (a control byte or a
//    non-ASCII byte inside CSI/SS3) ends it: the part seen so far is dropped
//    and the byte is decoded afresh.
//  * Modifiers: Ctrl wins over Alt, Alt over Shift; Shift leaves cursor keys
//    as they are. The xterm Meta bit counts as Alt.
//  * Sequences longer than MaxSequence bytes are read to their end but not
//    stored, then dropped.
#include "terminal/keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "console/key_codes.h"
#include "formats/cp437.h"

namespace terminal {
namespace {

constexpr std::uint8_t Bel = 7;
constexpr std::uint8_t Can = 24;
constexpr std::uint8_t Sub = 26;
constexpr std::size_t MaxSequence = 64;

// ---- Keys without a character and their PC scan codes ---------------------

enum Key : std::uint8_t {
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Centre,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab,
    KeyCount,
};

enum Column : std::uint8_t { Plain, Shift, Ctrl, Alt };

// Scan code of each key per modifier column. Alt+keypad centre has no code
// of its own and stays the plain one.
constexpr std::uint8_t ScanCodes[KeyCount][4] = {
    // plain shift ctrl alt
    {console::ScanUp, console::ScanUp, 141, 152},       // Up
    {console::ScanDown, console::ScanDown, 145, 160},   // Down
    {console::ScanLeft, console::ScanLeft, 115, 155},   // Left
    {console::ScanRight, console::ScanRight, 116, 157}, // Right
    {console::ScanHome, console::ScanHome, 119, 151},   // Home
    {console::ScanEnd, console::ScanEnd, 117, 159},     // End
    {73, 73, 132, 153},               // PgUp
    {81, 81, 118, 161},               // PgDn
    {82, 82, 146, 162},               // Ins
    {83, 83, 147, 163},               // Del
    {76, 76, 143, 76},                // keypad centre
    {59, 84, 94, 104},                // F1
    {60, 85, 95, 105},                // F2
    {61, 86, 96, 106},                // F3
    {62, 87, 97, 107},                // F4
    {63, 88, 98, 108},                // F5
    {64, 89, 99, 109},                // F6
    {65, 90, 100, 110},               // F7
    {66, 91, 101, 111},               // F8
    {67, 92, 102, 112},               // F9
    {68, 93, 103, 113},               // F10
    {133, 135, 137, 139},             // F11
    {134, 136, 138, 140},             // F12
    {15, 15, 148, 165},               // Shift+Tab
};

// Modifier bits as the terminal counts them: the xterm parameter minus one
// (shift 1, alt 2, ctrl 4, meta 8; the tables below name the two they need).
constexpr unsigned ShiftBit = 1, CtrlBit = 4;

// Column for each combination of shift(1) alt(2) ctrl(4) meta(8).
constexpr Column ModifierColumn[16] = {
    Plain, Shift, Alt,  Alt,  Ctrl, Ctrl, Ctrl, Ctrl,
    Alt,   Alt,   Alt,  Alt,  Ctrl, Ctrl, Ctrl, Ctrl,
};

// ---- Sequence tables -------------------------------------------------------

struct FinalKey {
    std::uint8_t code;  // final byte
    Key key;
    unsigned bits;      // modifiers the form itself implies
};

// ESC [ <final> and ESC [ 1 ; <m> <final>; lower case is the rxvt Shift form.
constexpr FinalKey CsiFinals[] = {
    {'A', Up, 0},    {'B', Down, 0},  {'C', Right, 0},  {'D', Left, 0},
    {'E', Centre, 0}, {'G', Centre, 0}, {'H', Home, 0},  {'F', End, 0},
    {'P', F1, 0},    {'Q', F2, 0},    {'R', F3, 0},     {'S', F4, 0},
    {'Z', BackTab, 0},
    {'a', Up, ShiftBit}, {'b', Down, ShiftBit}, {'c', Right, ShiftBit},
    {'d', Left, ShiftBit},
};

// ESC O <final> and ESC O <m> <final>; lower case is the rxvt Ctrl form.
constexpr FinalKey Ss3Finals[] = {
    {'A', Up, 0},    {'B', Down, 0},  {'C', Right, 0},  {'D', Left, 0},
    {'E', Centre, 0}, {'H', Home, 0}, {'F', End, 0},
    {'P', F1, 0},    {'Q', F2, 0},    {'R', F3, 0},     {'S', F4, 0},
    {'a', Up, CtrlBit}, {'b', Down, CtrlBit}, {'c', Right, CtrlBit},
    {'d', Left, CtrlBit},
};

// ESC [ [ <final>: the console's F1..F5.
constexpr FinalKey LinuxFinals[] = {
    {'A', F1, 0}, {'B', F2, 0}, {'C', F3, 0}, {'D', F4, 0}, {'E', F5, 0},
};

struct NumberKey {
    int code;  // first parameter of ESC [ <n> ~
    Key key;
};

// ESC [ <n> ~ (also with the rxvt suffixes below). 200/201, the paste
// markers, are deliberately absent: they are dropped and the pasted text
// between them decodes as typed keys.
constexpr NumberKey TildeKeys[] = {
    {1, Home},  {2, Ins},   {3, Del},   {4, End},   {5, PgUp},  {6, PgDn},
    {7, Home},  {8, End},   {11, F1},   {12, F2},   {13, F3},   {14, F4},
    {15, F5},   {17, F6},   {18, F7},   {19, F8},   {20, F9},   {21, F10},
    {23, F11},  {24, F12},
};

struct SuffixBits {
    std::uint8_t code;  // final byte after the number
    unsigned bits;
};

// '~' plain; rxvt: '$' Shift, '^' Ctrl, '@' Ctrl+Shift.
constexpr SuffixBits Suffixes[] = {
    {'~', 0}, {'$', ShiftBit}, {'^', CtrlBit}, {'@', CtrlBit | ShiftBit},
};

struct CharKey {
    std::uint8_t code;  // SS3 final byte
    std::uint8_t ch;    // character it stands for
};

// The numeric keypad in application mode (ESC O p .. ESC O y etc.).
constexpr CharKey KeypadChars[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'M', 13},  {'j', '*'},
    {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
};

// ---- Alt + character -------------------------------------------------------

struct AltRow {
    const char* keys;    // keys of one keyboard row, left to right
    std::uint8_t first;  // scan code of the first of them
};

// Rows whose Alt codes run consecutively; shifted symbols share their key.
constexpr AltRow AltRows[] = {
    {"qwertyuiop[]", 16}, {"QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", 30}, {"ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", 43}, {"|ZXCVBNM<>?", 43},
    {"1234567890-=", 120}, {"!@#$%^&*()_+", 120},
};

struct AltSingle {
    std::uint8_t code;  // byte after ESC
    std::uint8_t scan;
};

// Alt with the control keys: Backspace (both forms), Enter, Tab.
constexpr AltSingle AltSingles[] = {{127, 14}, {8, 14}, {13, 28}, {9, 165}};

// Alt scan code per byte; 0 where the PC has none.
constexpr auto AltScanCodes = [] {
    std::array<std::uint8_t, 256> table{};
    for (const AltRow& row : AltRows)
        for (int i = 0; row.keys[i] != '\0'; ++i)
            table[static_cast<std::uint8_t>(row.keys[i])] = static_cast<std::uint8_t>(row.first + i);
    for (const AltSingle& single : AltSingles) table[single.code] = single.scan;
    return table;
}();

// ---- Helpers ---------------------------------------------------------------

template <class Entry, std::size_t N, class Code>
const Entry* lookup(const Entry (&table)[N], Code code) {
    for (const Entry& entry : table)
        if (entry.code == code) return &entry;
    return nullptr;
}

bool isFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
// Bytes that may appear inside CSI/SS3 at all.
bool isSequenceByte(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

using Out = std::vector<Input>;

void emitCode(Out& out, std::uint8_t code) { out.push_back(Input::keyCode(code)); }

void emitScan(Out& out, std::uint8_t scan) {
    emitCode(out, console::ExtendedKey);
    emitCode(out, scan);
}

void emitPlain(Out& out, std::uint8_t byte) {
    if (byte == 0) return emitScan(out, 3);
    emitCode(out, byte == 127 ? console::KeyBackspace : byte);
}

// A character typed in UTF-8 (two bytes or more): its code page 437 byte
// as its code where that byte is 128 or more.  The glyphs below 128 stand
// on control keys (Enter, ESC, Backspace), so those characters match no
// key either.
void emitCharacter(Out& out, char32_t c) {
    const int byte = formats::cp437ByteOf(c);
    out.push_back(Input::typed(byte >= 128 ? static_cast<std::uint8_t>(byte) : console::KeyOtherCharacter, c));
}

// Alt + byte; nothing at all for a byte without an Alt code.
void emitAlt(Out& out, std::uint8_t byte) {
    if (AltScanCodes[byte] != 0) emitScan(out, AltScanCodes[byte]);
}

// What a complete sequence stands for: a key with modifiers, or (key ==
// KeyCount) a character.
struct Decoded {
    Key key = KeyCount;
    unsigned bits = 0;
    std::uint8_t ch = 0;
};

void emitDecoded(Out& out, const Decoded& d, bool alt) {
    if (d.key == KeyCount) return alt ? emitAlt(out, d.ch) : emitPlain(out, d.ch);
    Column column = ModifierColumn[d.bits & 15];
    if (alt && column != Ctrl) column = Alt;
    emitScan(out, ScanCodes[d.key][column]);
}

// Up to two numeric parameters separated by ';'; an empty one is 0.
struct Params {
    int value[2] = {0, 0};
    int count = 0;
};

std::optional<Params> parseParams(std::span<const std::uint8_t> bytes) {
    Params p;
    if (bytes.empty()) return p;
    p.count = 1;
    for (std::uint8_t b : bytes) {
        if (b == ';') {
            if (p.count == 2) return std::nullopt;
            ++p.count;
        } else if (isDigit(b)) {
            int& v = p.value[p.count - 1];
            if (v < 10000) v = v * 10 + (b - '0');
        } else {
            return std::nullopt;  // private markers, intermediates: no key
        }
    }
    return p;
}

// xterm modifier parameter (1 + bits) to bits; 0/absent means none.
std::optional<unsigned> modifierBits(int m) {
    if (m <= 1) return 0u;
    if (m > 16) return std::nullopt;
    return static_cast<unsigned>(m - 1);
}

// Modifier carried as the last parameter of "1;m" or a lone "m".
std::optional<Decoded> withModifier(Key key, unsigned bits, const Params& p, bool loneIsModifier) {
    int m = 0;
    if (p.count == 2) {
        if (p.value[0] > 1) return std::nullopt;  // e.g. a cursor report ESC[12;40R
        m = p.value[1];
    } else if (p.count == 1) {
        if (!loneIsModifier && p.value[0] > 1) return std::nullopt;
        m = loneIsModifier ? p.value[0] : 0;
    }
    auto extra = modifierBits(m);
    if (!extra) return std::nullopt;
    return Decoded{key, bits | *extra, 0};
}

// ESC [ <params> <final>.
std::optional<Decoded> decodeCsi(std::span<const std::uint8_t> params, std::uint8_t final) {
    auto p = parseParams(params);
    if (!p) return std::nullopt;
    if (const SuffixBits* suffix = lookup(Suffixes, final)) {
        if (p->count == 0) return std::nullopt;
        const NumberKey* k = lookup(TildeKeys, p->value[0]);
        if (!k) return std::nullopt;
        auto extra = modifierBits(p->count == 2 ? p->value[1] : 0);
        if (!extra) return std::nullopt;
        return Decoded{k->key, suffix->bits | *extra, 0};
    }
    if (const FinalKey* f = lookup(CsiFinals, final)) return withModifier(f->key, f->bits, *p, false);
    return std::nullopt;
}

// ESC O <params> <final>.
std::optional<Decoded> decodeSs3(std::span<const std::uint8_t> params, std::uint8_t final) {
    auto p = parseParams(params);
    if (!p) return std::nullopt;
    if (const FinalKey* f = lookup(Ss3Finals, final)) return withModifier(f->key, f->bits, *p, true);
    if (const CharKey* c = lookup(KeypadChars, final); c && p->count == 0)
        return Decoded{KeyCount, 0, c->ch};
    return std::nullopt;
}

}  // namespace

// ---- Decoder ---------------------------------------------------------------

void KeyDecoder::feed(std::string_view bytes, Out& out) {
    for (char c : bytes) step(static_cast<std::uint8_t>(c), out);
}

// Key codes alone, for callers that want no mouse.
void KeyDecoder::feed(std::string_view bytes, std::vector<std::uint8_t>& out) {
    Out inputs;
    feed(bytes, inputs);
    for (const Input& in : inputs)
        if (!in.isMouse) out.push_back(in.key);
}

int KeyDecoder::waitMs() const {
    switch (state_) {
    case State::Ground: return -1;
    case State::Escape: return EscapeTimeoutMs;
    default: return SequenceTimeoutMs;
    }
}

void KeyDecoder::timeout(std::vector<std::uint8_t>& out) {
    Out keys;
    timeout(keys);   // a report is never left unfinished: keys only
    for (const Input& in : keys) out.push_back(in.key);
}

void KeyDecoder::timeout(Out& out) {
    switch (state_) {
    case State::Ground:
        return;
    case State::Escape:
        if (altPrefix_) emitCode(out, console::KeyEscape);
        emitCode(out, console::KeyEscape);
        return reset();
    case State::CsiEntry:
        return endAsAlt(out);
    case State::Ss3:
    case State::String:
        if (buffer_.size() == 2) return endAsAlt(out);
        return drop(out);
    case State::StringEscape:
        // The string is dropped; the ESC after it had nothing following.
        drop(out);
        emitCode(out, console::KeyEscape);
        return;
    default:
        return drop(out);
    }
}

void KeyDecoder::reset() {
    buffer_.clear();
    state_ = State::Ground;
    altPrefix_ = false;
    overflow_ = false;
    digitsOnly_ = true;
}

void KeyDecoder::append(std::uint8_t byte) {
    if (state_ == State::Csi && !isDigit(byte)) digitsOnly_ = false;
    if (buffer_.size() < MaxSequence) buffer_.push_back(byte);
    else overflow_ = true;
}

void KeyDecoder::drop(Out& out) {
    if (altPrefix_) emitCode(out, console::KeyEscape);
    reset();
}

void KeyDecoder::endWithReport(const std::optional<MouseReport>& report, Out& out) {
    if (altPrefix_) emitCode(out, console::KeyEscape);
    if (report) out.push_back(Input::report(*report));
    reset();
}

void KeyDecoder::endAsAlt(Out& out) {
    if (altPrefix_) emitCode(out, console::KeyEscape);
    emitAlt(out, buffer_[1]);
    reset();
}

void KeyDecoder::step(std::uint8_t byte, Out& out) {
    switch (state_) {
    case State::Ground:
        if (utf8_ && (byte >= 0x80 || text_.midway())) return stepText(byte, out);
        if (byte != console::KeyEscape) return emitPlain(out, byte);
        buffer_.push_back(console::KeyEscape);
        state_ = State::Escape;
        return;
    case State::Escape:
        return stepEscape(byte, out);
    case State::CsiEntry:
    case State::Csi:
        return stepCsi(byte, out);
    case State::Ss3:
        return stepSs3(byte, out);
    case State::LinuxFn:
        if (const FinalKey* f = lookup(LinuxFinals, byte)) {
            emitDecoded(out, Decoded{f->key, f->bits, 0}, altPrefix_);
            return reset();
        }
        drop(out);
        if (!isFinalByte(byte)) step(byte, out);  // not part of the sequence
        return;
    case State::Mouse:  // ESC [ M and three bytes
        append(byte);
        if (buffer_.size() == 6) endWithReport(decodeX10Mouse(buffer_[3], buffer_[4], buffer_[5]), out);
        return;
    case State::String:
    case State::StringEscape:
        return stepString(byte, out);
    }
}

// A byte of a UTF-8 character, or one that ends the character begun.
void KeyDecoder::stepText(std::uint8_t byte, Out& out) {
    switch (text_.take(byte)) {
    case formats::Utf8Reader::Complete:
        if (!altCharacter_) emitCharacter(out, text_.character());
        altCharacter_ = false;
        return;
    case formats::Utf8Reader::Incomplete:
        return;
    case formats::Utf8Reader::Broken:
        altCharacter_ = false;
        return;
    case formats::Utf8Reader::Interrupted:
        altCharacter_ = false;
        return step(byte, out);   // nothing is under way now: read afresh
    }
}

void KeyDecoder::stepEscape(std::uint8_t byte, Out& out) {
    // Introducers and their states.
    static constexpr struct {
        std::uint8_t code;
        State state;
    } Introducers[] = {
        {'[', State::CsiEntry}, {'O', State::Ss3}, {']', State::String}, {'P', State::String},
    };
    if (const auto* intro = lookup(Introducers, byte)) {
        buffer_.push_back(byte);
        state_ = intro->state;
        return;
    }
    if (byte == console::KeyEscape) {
        // ESC ESC: the first one is Alt for what follows; a third ESC makes
        // the first a key of its own.
        if (altPrefix_) emitCode(out, console::KeyEscape);
        altPrefix_ = true;
        return;
    }
    if (altPrefix_) emitCode(out, console::KeyEscape);
    reset();
    if (utf8_ && byte >= 0x80) {
        // Alt with a character: no Alt code, so the whole character goes.
        altCharacter_ = true;
        return stepText(byte, out);
    }
    emitAlt(out, byte);
}

void KeyDecoder::stepCsi(std::uint8_t byte, Out& out) {
    const bool entry = state_ == State::CsiEntry;
    if (entry && (byte == '[' || byte == 'M')) {
        buffer_.push_back(byte);
        state_ = byte == '[' ? State::LinuxFn : State::Mouse;
        return;
    }
    if (!isSequenceByte(byte)) {
        // Not part of a sequence: end what came before, then decode it.
        if (entry) endAsAlt(out);
        else drop(out);
        return step(byte, out);
    }
    state_ = State::Csi;
    // rxvt ends "ESC [ <digits> $" with '$', which is otherwise an
    // intermediate byte; where the sequence ends does not depend on how much
    // of it was stored.
    const bool digitsOnly = buffer_.size() > 2 && digitsOnly_;
    if (!isFinalByte(byte) && !(byte == '$' && digitsOnly)) return append(byte);
    // ESC [ < b ; x ; y M (press, motion) or m (release): an SGR mouse report.
    if (buffer_.size() > 2 && buffer_[2] == '<' && (byte == 'M' || byte == 'm') && !overflow_)
        return endWithReport(decodeSgrMouse(std::span(buffer_).subspan(3), byte == 'm'), out);
    auto key = decodeCsi(std::span(buffer_).subspan(2), byte);
    if (!key || overflow_) return drop(out);
    emitDecoded(out, *key, altPrefix_);
    reset();
}

void KeyDecoder::stepSs3(std::uint8_t byte, Out& out) {
    if (!isSequenceByte(byte)) {
        if (buffer_.size() == 2) endAsAlt(out);
        else drop(out);
        return step(byte, out);
    }
    if (isDigit(byte) || byte == ';') return append(byte);  // modifier digits
    auto key = decodeSs3(std::span(buffer_).subspan(2), byte);
    if (!key || overflow_) return drop(out);
    emitDecoded(out, *key, altPrefix_);
    reset();
}

void KeyDecoder::stepString(std::uint8_t byte, Out& out) {
    if (state_ == State::StringEscape) {
        drop(out);
        if (byte == '\\') return;  // ESC \ ends the string
        // Any other ESC starts a new sequence of its own.
        step(console::KeyEscape, out);
        return step(byte, out);
    }
    // Right after the introducer only printable text or BEL begins a
    // string; anything else means the introducer was Alt+character.
    const bool empty = buffer_.size() == 2;
    if (empty && byte != Bel && !isSequenceByte(byte)) {
        endAsAlt(out);
        return step(byte, out);
    }
    if (byte == console::KeyEscape) {
        state_ = State::StringEscape;
        return;
    }
    if (byte == Bel || byte == Can || byte == Sub) return drop(out);  // end / cancel
    if (byte < 0x20) {
        // Other control bytes do not belong in a string: it is broken off
        // and the byte is a key.
        drop(out);
        return step(byte, out);
    }
    append(byte);
}

}  // namespace terminal
