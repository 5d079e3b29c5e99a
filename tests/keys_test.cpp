// Terminal key decoding: byte forms of each key family, timeouts, sequences
// split across reads, dropped reports and overlong garbage.
#include "terminal/keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Codes = std::vector<std::uint8_t>;
using console::Input;
using Inputs = std::vector<Input>;
using terminal::EscapeTimeoutMs;
using terminal::KeyDecoder;
using terminal::SequenceTimeoutMs;

// A key without a character: 0 and its scan code.
Codes ext(std::uint8_t scan) { return {0, scan}; }

std::string esc(const std::string& rest) { return "\x1b" + rest; }

struct Case {
    std::string bytes;
    Codes codes;
};

std::string printable(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c == 27) s += "ESC";
        else if (c < 32 || c >= 127) s += "\\x" + std::to_string(c);
        else s += static_cast<char>(c);
    }
    return s;
}

Input typed(std::uint8_t code, char32_t c) { return Input::typed(code, c); }
Input key(std::uint8_t code) { return Input::keyCode(code); }

// Feeds the bytes in one call, no timeout.  What comes out is key codes
// (Codes) or whole keys (Inputs).
template <class Out = Codes>
Out decodeWhole(const std::string& bytes, KeyDecoder& d) {
    Out out;
    d.feed(bytes, out);
    return out;
}

// Feeds the bytes one per call.
template <class Out = Codes>
Out decodeBytewise(const std::string& bytes, KeyDecoder& d) {
    Out out;
    for (char c : bytes) d.feed(std::string_view(&c, 1), out);
    return out;
}

Codes concat(Codes a, const Codes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keys of "x", `keys`, then the keys of "y".
Codes between(const Codes& keys) { return concat(concat({'x'}, keys), {'y'}); }
Inputs between(const Inputs& keys) {
    Inputs out{key('x')};
    out.insert(out.end(), keys.begin(), keys.end());
    out.push_back(key('y'));
    return out;
}

// `bytes` must complete by themselves (no timeout), fed whole or one byte
// per call, and must take exactly their own bytes: keys typed around them
// survive.  `utf8`: the decoder of a UTF-8 terminal.
template <class Out>
void expectCompleteBytes(const std::string& bytes, const Out& keys, bool utf8) {
    KeyDecoder whole(utf8);
    EXPECT_EQ(decodeWhole<Out>(bytes, whole), keys);
    EXPECT_FALSE(whole.pending());

    KeyDecoder bytewise(utf8);
    EXPECT_EQ(decodeBytewise<Out>(bytes, bytewise), keys);
    EXPECT_FALSE(bytewise.pending());

    KeyDecoder around(utf8);
    EXPECT_EQ(decodeWhole<Out>("x" + bytes + "y", around), between(keys));
}

void expectComplete(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        expectCompleteBytes(c.bytes, c.codes, false);
    }
}

// ---- Plain bytes -----------------------------------------------------------

TEST(KeyDecoder, PlainBytesPassAsThemselves) {
    expectComplete({
        {"a", {'a'}},
        {"Z", {'Z'}},
        {"~", {'~'}},
        {" ", {' '}},
        {"[", {'['}},
        {"\r", {13}},      // Enter
        {"\n", {10}},      // Ctrl+J
        {"\t", {9}},
        {"\x03", {3}},     // Ctrl+C
        {"\x1a", {26}},    // Ctrl+Z
        {"\x80", {128}},
        {"\x9b", {155}},   // 8-bit byte, not a sequence introducer
        {"\xff", {255}},
        {"\xc5\xbc", {0xc5, 0xbc}},  // UTF-8 passes byte by byte
        {std::string(1, '\0'), ext(3)},  // Ctrl+@, not a lone 0
    });
}

TEST(KeyDecoder, BackspaceBothForms) {
    expectComplete({
        {"\x7f", {8}},
        {"\x08", {8}},
        {esc("\x7f"), ext(14)},  // Alt+Backspace
        {esc("\x08"), ext(14)},
    });
}

// ---- Cursor and editing keys ------------------------------------------------

TEST(KeyDecoder, ArrowsInBothCursorModes) {
    expectComplete({
        {esc("[A"), ext(72)}, {esc("[B"), ext(80)}, {esc("[D"), ext(75)}, {esc("[C"), ext(77)},
        {esc("OA"), ext(72)}, {esc("OB"), ext(80)}, {esc("OD"), ext(75)}, {esc("OC"), ext(77)},
    });
}

TEST(KeyDecoder, EditingKeysInEachForm) {
    expectComplete({
        {esc("[H"), ext(71)},  {esc("OH"), ext(71)},  {esc("[1~"), ext(71)}, {esc("[7~"), ext(71)},
        {esc("[F"), ext(79)},  {esc("OF"), ext(79)},  {esc("[4~"), ext(79)}, {esc("[8~"), ext(79)},
        {esc("[5~"), ext(73)}, {esc("[6~"), ext(81)}, {esc("[2~"), ext(82)}, {esc("[3~"), ext(83)},
        {esc("[E"), ext(76)},  {esc("OE"), ext(76)},  {esc("[G"), ext(76)},
        {esc("[Z"), ext(15)},  // Shift+Tab
    });
}

// ---- Function keys -----------------------------------------------------------

TEST(KeyDecoder, FunctionKeysXterm) {
    expectComplete({
        {esc("OP"), ext(59)}, {esc("OQ"), ext(60)}, {esc("OR"), ext(61)}, {esc("OS"), ext(62)},
        {esc("[15~"), ext(63)}, {esc("[17~"), ext(64)}, {esc("[18~"), ext(65)},
        {esc("[19~"), ext(66)}, {esc("[20~"), ext(67)}, {esc("[21~"), ext(68)},
        {esc("[23~"), ext(133)}, {esc("[24~"), ext(134)},
    });
}

TEST(KeyDecoder, FunctionKeysVt220AndRxvt) {
    expectComplete({
        {esc("[11~"), ext(59)}, {esc("[12~"), ext(60)}, {esc("[13~"), ext(61)},
        {esc("[14~"), ext(62)}, {esc("[15~"), ext(63)},
    });
}

TEST(KeyDecoder, FunctionKeysLinuxConsole) {
    expectComplete({
        {esc("[[A"), ext(59)}, {esc("[[B"), ext(60)}, {esc("[[C"), ext(61)},
        {esc("[[D"), ext(62)}, {esc("[[E"), ext(63)},
    });
}

// ---- Modifiers -----------------------------------------------------------------

TEST(KeyDecoder, XtermModifiers) {
    expectComplete({
        // Shift leaves cursor keys alone.
        {esc("[1;2A"), ext(72)}, {esc("[1;2H"), ext(71)}, {esc("[5;2~"), ext(73)},
        // Ctrl.
        {esc("[1;5A"), ext(141)}, {esc("[1;5B"), ext(145)}, {esc("[1;5D"), ext(115)},
        {esc("[1;5C"), ext(116)}, {esc("[1;5H"), ext(119)}, {esc("[1;5F"), ext(117)},
        {esc("[5;5~"), ext(132)}, {esc("[6;5~"), ext(118)}, {esc("[2;5~"), ext(146)},
        {esc("[3;5~"), ext(147)}, {esc("[1;5E"), ext(143)},
        // Alt.
        {esc("[1;3A"), ext(152)}, {esc("[1;3B"), ext(160)}, {esc("[1;3D"), ext(155)},
        {esc("[1;3C"), ext(157)}, {esc("[1;3H"), ext(151)}, {esc("[1;3F"), ext(159)},
        {esc("[5;3~"), ext(153)}, {esc("[6;3~"), ext(161)}, {esc("[2;3~"), ext(162)},
        {esc("[3;3~"), ext(163)},
        // Function keys: Shift, Ctrl, Alt columns.
        {esc("[1;2P"), ext(84)}, {esc("[1;5P"), ext(94)}, {esc("[1;3P"), ext(104)},
        {esc("[1;2S"), ext(87)}, {esc("O2P"), ext(84)}, {esc("O5Q"), ext(95)},
        {esc("[15;2~"), ext(88)}, {esc("[21;2~"), ext(93)}, {esc("[21;5~"), ext(103)},
        {esc("[21;3~"), ext(113)}, {esc("[17;3~"), ext(109)},
        {esc("[23;2~"), ext(135)}, {esc("[24;2~"), ext(136)}, {esc("[23;5~"), ext(137)},
        {esc("[24;5~"), ext(138)}, {esc("[23;3~"), ext(139)}, {esc("[24;3~"), ext(140)},
        // Combinations: Ctrl wins over Alt, Alt over Shift; Meta counts as Alt.
        {esc("[1;7A"), ext(141)}, {esc("[1;8A"), ext(141)}, {esc("[1;4A"), ext(152)},
        {esc("[1;9A"), ext(152)}, {esc("[1;6P"), ext(94)}, {esc("[1;4P"), ext(104)},
    });
}

TEST(KeyDecoder, RxvtModifiers) {
    expectComplete({
        {esc("[a"), ext(72)},  {esc("[b"), ext(80)},  {esc("[c"), ext(77)},  {esc("[d"), ext(75)},
        {esc("Oa"), ext(141)}, {esc("Ob"), ext(145)}, {esc("Oc"), ext(116)}, {esc("Od"), ext(115)},
        {esc("[2$"), ext(82)}, {esc("[2^"), ext(146)}, {esc("[2@"), ext(146)},
        {esc("[3$"), ext(83)}, {esc("[3^"), ext(147)}, {esc("[5^"), ext(132)},
        {esc("[6^"), ext(118)}, {esc("[7^"), ext(119)}, {esc("[8^"), ext(117)},
        {esc("[11^"), ext(94)}, {esc("[21^"), ext(103)}, {esc("[23^"), ext(137)},
        {esc("[24$"), ext(136)}, {esc("[13$"), ext(86)},
    });
}

TEST(KeyDecoder, EscapeBeforeSequenceIsAlt) {
    expectComplete({
        {esc(esc("[A")), ext(152)},  {esc(esc("OA")), ext(152)},  {esc(esc("[5~")), ext(153)},
        {esc(esc("[3~")), ext(163)}, {esc(esc("[11~")), ext(104)}, {esc(esc("OP")), ext(104)},
        {esc(esc("[[A")), ext(104)}, {esc(esc("[24~")), ext(140)}, {esc(esc("[7~")), ext(151)},
        {esc(esc("[1;5A")), ext(141)},  // Ctrl still wins
        {esc(esc("[d")), ext(155)},
    });
}

// ---- Alt + character -------------------------------------------------------------

TEST(KeyDecoder, AltCharacters) {
    expectComplete({
        {esc("q"), ext(16)}, {esc("Q"), ext(16)}, {esc("w"), ext(17)}, {esc("p"), ext(25)},
        {esc("a"), ext(30)}, {esc("A"), ext(30)}, {esc("l"), ext(38)}, {esc("z"), ext(44)},
        {esc("m"), ext(50)}, {esc("M"), ext(50)}, {esc("x"), ext(45)}, {esc("X"), ext(45)},
        {esc("o"), ext(24)},
        {esc("1"), ext(120)}, {esc("5"), ext(124)}, {esc("9"), ext(128)}, {esc("0"), ext(129)},
        {esc("-"), ext(130)}, {esc("="), ext(131)}, {esc(";"), ext(39)}, {esc("'"), ext(40)},
        {esc("`"), ext(41)}, {esc("\\"), ext(43)}, {esc(","), ext(51)}, {esc("."), ext(52)},
        {esc("/"), ext(53)}, {esc("{"), ext(26)}, {esc("}"), ext(27)},
        {esc("\r"), ext(28)}, {esc("\t"), ext(165)},
        // No Alt code (Alt+Space, Ctrl+Alt+letter, Alt with a non-ASCII
        // byte): nothing reaches the program, not even an ESC.
        {esc(" "), {}}, {esc("\n"), {}}, {esc("\x01"), {}}, {esc("\xc5"), {}},
        {esc("\xc5\xbc"), {0xbc}}, {esc(" ") + "a", {'a'}},
        {esc(esc("a")), {27, 0, 30}}, {esc(esc(" ")), {27}},
    });
}

// ---- UTF-8 characters --------------------------------------------------------------

constexpr std::uint8_t Other = console::KeyOtherCharacter;

// In a UTF-8 terminal a character is one key, however many bytes; broken
// UTF-8 is no key and takes nothing after it with it.  Fed whole or a byte
// at a time, with keys around it.
TEST(KeyDecoder, Utf8CharactersAreOneKeyEach) {
    const struct {
        const char* name;
        std::string bytes;
        Inputs keys;
    } cases[] = {
        {"e acute: its code page 437 byte", "\xc3\xa9", {typed(130, U'\u00e9')}},
        {"o acute", "\xc3\xb3", {typed(162, U'\u00f3')}},
        {"u umlaut, n tilde", "\xc3\xbc\xc3\xb1", {typed(129, U'\u00fc'), typed(164, U'\u00f1')}},
        {"no-break space", "\xc2\xa0", {typed(255, U'\u00a0')}},
        {"l stroke: no glyph", "\xc5\x82", {typed(Other, U'\u0142')}},
        {"z dot above", "\xc5\xbc", {typed(Other, U'\u017c')}},
        {"euro sign, three bytes", "\xe2\x82\xac", {typed(Other, U'\u20ac')}},
        {"four bytes", "\xf0\x9f\x98\x80", {typed(Other, U'\U0001F600')}},
        // Glyphs below 128 stand on control keys: no Enter, ESC or bell.
        {"the glyph of 13", "\xe2\x99\xaa", {typed(Other, U'\u266a')}},
        {"the glyph of 27", "\xe2\x86\x90", {typed(Other, U'\u2190')}},
        {"stray continuation", "\x82", {}},
        {"lead then ASCII", "\xc5" "a", {key('a')}},
        {"lead then ESC [ A", "\xc5\x1b[A", {key(0), key(72)}},
        {"overlong slash", "\xc0\xaf", {}},
        {"overlong three bytes", "\xe0\x80\xaf", {}},
        {"surrogate", "\xed\xa0\x80", {}},
        {"surrogate, then e acute", "\xed\xa0\x80\xc3\xa9", {typed(130, U'\u00e9')}},
        {"past U+10FFFF", "\xf4\x90\x80\x80", {}},
        {"F5 and FF", "\xf5\xff", {}},
        {"Alt + character", "\x1b\xc5\x82", {}},
        {"ESC ESC + character", "\x1b\x1b\xc5\x82", {key(27)}},
        {"ESC, broken, then a", "\x1b\x82" "a", {key('a')}},
        {"pasted", "\x1b[200~\xc5\x82\xc3\xa9\x1b[201~", {typed(Other, U'\u0142'), typed(130, U'\u00e9')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectCompleteBytes(c.bytes, c.keys, true);
    }
}

// Part of a character waits for the rest without a time limit: the decoder
// has nothing to decide, and a timeout drops nothing.
TEST(KeyDecoder, Utf8CharacterCutAcrossReadsIsOneKey) {
    const std::string euro = "\xe2\x82\xac";
    for (std::size_t cut = 1; cut < euro.size(); ++cut) {
        KeyDecoder d(true);
        Inputs out;
        d.feed(euro.substr(0, cut), out);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(d.waitMs(), -1);   // nothing pending: no time limit
        d.timeout(out);
        d.feed(euro.substr(cut), out);
        EXPECT_EQ(out, (Inputs{typed(Other, U'\u20ac')}));
    }
}

// The key-code form gives the same codes; other locales keep a byte a key.
TEST(KeyDecoder, Utf8CodesAloneAndOtherLocales) {
    KeyDecoder utf8(true), bytes;
    EXPECT_EQ(decodeWhole("\xc5\x82\xc3\xa9!", utf8), (Codes{Other, 130, '!'}));
    EXPECT_EQ(decodeWhole("\xc5\x82\xc3\xa9!", bytes), (Codes{0xc5, 0x82, 0xc3, 0xa9, '!'}));
}

// ---- Timeout -------------------------------------------------------------------------

// Only a lone ESC is decided by the short wait; a begun sequence waits long.
TEST(KeyDecoder, WaitsShortAfterALoneEscapeAndLongInsideASequence) {
    const struct {
        std::string bytes;
        int wait;
    } cases[] = {
        {"", -1},           {"a", -1},         {esc(""), EscapeTimeoutMs}, {esc(esc("")), EscapeTimeoutMs},
        {esc("["), SequenceTimeoutMs},         {esc("[<0;10"), SequenceTimeoutMs},
        {esc("O"), SequenceTimeoutMs},         {esc("[M!"), SequenceTimeoutMs},
        {esc("]0;t"), SequenceTimeoutMs},      {esc("]0;t\x1b"), SequenceTimeoutMs},
        {esc("[A"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        KeyDecoder d(true);
        Codes out;
        d.feed(c.bytes, out);
        EXPECT_EQ(d.waitMs(), c.wait);
    }
}

TEST(KeyDecoder, TimeoutDecidesWhatIsPending) {
    const std::vector<Case> cases = {
        {esc(""), {27}},
        {esc(esc("")), {27, 27}},
        {esc(esc(esc(""))), {27, 27, 27}},
        {esc("["), ext(26)},    // Alt+[
        {esc("O"), ext(24)},    // Alt+O
        {esc("]"), ext(27)},    // Alt+]
        {esc("P"), ext(25)},    // Alt+P
        {esc(esc("[")), {27, 0, 26}},
        {esc("[1;"), {}},       // unfinished sequence
        {esc("[1;5"), {}},
        {esc("O5"), {}},
        {esc("[["), {}},
        {esc("[M!"), {}},
        {esc("]0;title"), {}},
        {esc("]0;title\x1b"), {27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        KeyDecoder d;
        Codes out = decodeBytewise(c.bytes, d);
        EXPECT_TRUE(d.pending());
        d.timeout(out);
        EXPECT_EQ(out, c.codes);
        EXPECT_FALSE(d.pending());
        // Decided: the next byte is an ordinary key again.
        d.feed("x", out);
        EXPECT_EQ(out, concat(c.codes, {'x'}));
    }
}

TEST(KeyDecoder, TimeoutWithNothingPendingDoesNothing) {
    KeyDecoder d;
    Codes out;
    d.timeout(out);
    d.feed("ab", out);
    d.timeout(out);
    EXPECT_EQ(out, (Codes{'a', 'b'}));
}

// ---- Split sequences ------------------------------------------------------------------

TEST(KeyDecoder, SplitSequenceIsOneKeyAndStaysPending) {
    const std::vector<Case> cases = {
        {esc("[A"), ext(72)},        {esc("OP"), ext(59)},     {esc("[24~"), ext(134)},
        {esc("[1;5A"), ext(141)},    {esc("[[E"), ext(63)},    {esc("[5^"), ext(132)},
        {esc(esc("[A")), ext(152)},  {esc("O5Q"), ext(95)},    {esc("a"), ext(30)},
        {esc("]0;t\x07"), {}},       {esc("]0;t\x1b\\"), {}},  {esc("[M !!"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        KeyDecoder d;
        Codes out;
        for (std::size_t i = 0; i + 1 < c.bytes.size(); ++i) {
            d.feed(c.bytes.substr(i, 1), out);
            EXPECT_TRUE(out.empty()) << "after byte " << i;
            EXPECT_TRUE(d.pending()) << "after byte " << i;
        }
        d.feed(c.bytes.substr(c.bytes.size() - 1), out);
        EXPECT_EQ(out, c.codes);
        EXPECT_FALSE(d.pending());
    }
}

// ---- Sequences that name no key ------------------------------------------------------

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    expectComplete({
        {esc("]0;window title\x07"), {}},               // OSC ended by BEL
        {esc("]11;rgb:ffff/0000/0000\x1b\\"), {}},      // OSC ended by ESC backslash
        {esc("]52;c;\xc5\xbc\x07"), {}},                // 8-bit text inside
        {esc("P1$r0m\x1b\\"), {}},                      // DCS reply
        {esc("[M !!"), {}},                             // X10 mouse report
        {esc("[M\xff\x7e\x1b"), {}},                    // its bytes may be anything
        {esc("[<0;10;5M"), {}},                         // SGR mouse press
        {esc("[<0;10;5m"), {}},                         // and release
        {esc("[I"), {}},                                // focus in
        {esc("[O"), {}},                                // focus out
        {esc("[12;40R"), {}},                           // cursor position report
        {esc("[3;5R"), {}},                             // one that looks like Ctrl+F3
        {esc("[?1;2c"), {}},                            // device attributes
        {esc("[>0;276;0c"), {}},
        {esc("[1;2;3A"), {}},                           // too many parameters
        {esc("[27;5;9~"), {}},
        {esc("[99~"), {}},                              // unknown key number
        {esc("[1;17A"), {}},                            // modifier out of range
        {esc("[2 q"), {}},                              // intermediate byte
        {esc("[@"), {}},
        {esc("[[Z"), {}},
        {esc("Oz"), {}},                                // unknown SS3 key
        {esc("]\x07"), {}},                             // empty OSC
        {esc(esc("[I")), {27}},                         // the extra ESC is still a key
    });
}

TEST(KeyDecoder, KeypadApplicationModeGivesCharacters) {
    expectComplete({
        {esc("Op"), {'0'}}, {esc("Oy"), {'9'}}, {esc("OM"), {13}}, {esc("Ok"), {'+'}},
        {esc("Om"), {'-'}}, {esc("Oj"), {'*'}}, {esc("Oo"), {'/'}}, {esc("On"), {'.'}},
        {esc(esc("Oq")), ext(120)},
    });
}

TEST(KeyDecoder, BracketedPastePassesItsText) {
    expectComplete({
        {esc("[200~") + "hello\rworld" + esc("[201~"), {'h', 'e', 'l', 'l', 'o', 13, 'w', 'o', 'r', 'l', 'd'}},
        {esc("[200~") + "a\x7f\tb" + esc("[201~"), {'a', 8, 9, 'b'}},
        {esc("[200~") + esc("[201~"), {}},
    });
}

// A byte that cannot belong to the pending sequence ends it and is a key.
TEST(KeyDecoder, InterruptedSequencesKeepTheInterruptingByte) {
    expectComplete({
        {esc("[\r"), concat(ext(26), {13})},           // Alt+[ then Enter
        {esc("O\x03"), concat(ext(24), {3})},          // Alt+O then Ctrl+C
        {esc("]\r"), concat(ext(27), {13})},
        {esc("[1;\r"), {13}},                          // broken sequence dropped
        {esc("[1\x1b[A"), ext(72)},                    // new sequence starts
        {esc("[\x1b[A"), concat(ext(26), ext(72))},
        {esc("O5\xc5"), {0xc5}},
        {esc("[[1"), {'1'}},
        {esc("]0;ti\rtle"), {13, 't', 'l', 'e'}},     // string broken off by Enter
        {esc("]0;t") + esc("[A"), ext(72)},            // ESC inside a string starts a new one
        {esc("]0;x\x18") + "y", {'y'}},                 // CAN cancels the string
    });
}

// ---- Bounded buffering ---------------------------------------------------------------

TEST(KeyDecoder, OverlongGarbageIsDroppedAndBounded) {
    const std::vector<Case> cases = {
        {esc("[") + std::string(200, '1') + "A", {}},
        {esc("[") + std::string(70, '0') + "1;5A", {}},  // a key, but past the limit
        {esc("[") + std::string(1000, ';') + "~", {}},
        {esc("O") + std::string(200, '5') + "P", {}},
        {esc("]0;") + std::string(100000, 'a') + "\x07", {}},
        {esc("P") + std::string(100000, 'b') + esc("\\"), {}},
        // The rxvt '$' ends an overlong digit run too; what follows is keys.
        {esc("[") + std::string(63, '1') + "$12", {'1', '2'}},
        {esc("[") + std::string(500, '7') + "$", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        KeyDecoder d;
        Codes want = c.codes;
        want.push_back('x');
        EXPECT_EQ(decodeWhole(c.bytes + "x", d), want);
        EXPECT_FALSE(d.pending());
    }
    // Within the limit the same padded key still decodes.
    KeyDecoder d;
    EXPECT_EQ(decodeWhole(esc("[") + std::string(50, '0') + "1;5A", d), ext(141));
}

TEST(KeyDecoder, OverlongUnfinishedSequenceEndsOnTimeout) {
    KeyDecoder d;
    Codes out;
    d.feed(esc("[") + std::string(500, '7'), out);
    d.feed(esc("]") + std::string(500, 'z'), out);  // ESC inside a CSI starts anew
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.timeout(out);
    d.feed("q", out);
    EXPECT_EQ(out, Codes{'q'});
}

// ---- Mixed streams ---------------------------------------------------------------------

// Complete keys of every family, glued together and cut at random points,
// decode to the same codes: no key leaks bytes into its neighbours, none is
// lost, and read boundaries do not matter.
TEST(KeyDecoder, RandomlySplitStreamOfKeys) {
    const std::vector<Case> items = {
        {"a", {'a'}},
        {"\r", {13}},
        {"\x7f", {8}},
        {"\xc5", {0xc5}},
        {esc("[A"), ext(72)},
        {esc("OB"), ext(80)},
        {esc("[3~"), ext(83)},
        {esc("[[C"), ext(61)},
        {esc("[1;5D"), ext(115)},
        {esc("[2^"), ext(146)},
        {esc("O2R"), ext(86)},
        {esc(esc("[6~")), ext(161)},
        {esc("k"), ext(37)},
        {esc("\x7f"), ext(14)},
        {esc(" "), {}},
        {esc("]0;t\x07"), {}},
        {esc("[<1;2;3M"), {}},
        {esc("[M#$%"), {}},
        {esc("[200~") + "[O" + esc("[201~"), {'[', 'O'}},
    };
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        std::string stream;
        Codes expected;
        const int count = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i) {
            const Case& item = items[rng() % items.size()];
            stream += item.bytes;
            expected = concat(expected, item.codes);
        }
        KeyDecoder d;
        Codes out;
        for (std::size_t pos = 0; pos < stream.size();) {
            const std::size_t len = 1 + rng() % 5;
            d.feed(std::string_view(stream).substr(pos, len), out);
            pos += len;
        }
        SCOPED_TRACE(printable(stream));
        EXPECT_EQ(out, expected);
        EXPECT_FALSE(d.pending());
    }
}

// Random bytes rich in sequence characters: however the stream is cut, the
// result after a final timeout is the same, and nothing is left pending.
TEST(KeyDecoder, RandomBytesDecodeTheSameHoweverTheyAreCut) {
    const std::string alphabet = "\x1b\x1b\x1b[[O]P;;0123456789~$^@ABCDHMPa\x07\\\r\x7f\xc5";
    std::mt19937 rng(777);
    for (int round = 0; round < 500; ++round) {
        std::string stream;
        const int length = static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i) stream += alphabet[rng() % alphabet.size()];

        KeyDecoder whole;
        Codes a = decodeWhole(stream, whole);
        whole.timeout(a);

        KeyDecoder bytewise;
        Codes b = decodeBytewise(stream, bytewise);
        bytewise.timeout(b);

        SCOPED_TRACE(printable(stream));
        EXPECT_EQ(a, b);
        EXPECT_FALSE(whole.pending());
        EXPECT_LE(a.size(), 2 * stream.size());
    }
}

}  // namespace
