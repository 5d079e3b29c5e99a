// UTF-8 as the typed names use it: characters read a byte at a time (broken
// forms give no character), every character encoded and read back, and the
// first characters of a text cut without splitting one.
#include "formats/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maze/grid.h"

namespace {

using formats::Utf8Reader;

// What a reader makes of `bytes` fed one at a time: the characters it
// completes (a byte it must read again is fed again, as the key decoder
// does).
std::u32string readAll(const std::string& bytes) {
    Utf8Reader reader;
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        switch (reader.take(static_cast<std::uint8_t>(bytes[i]))) {
        case Utf8Reader::Complete: out += reader.character(); break;
        case Utf8Reader::Interrupted: --i; break;
        default: break;
        }
    }
    return out;
}

TEST(Utf8Reader, CharactersAndBrokenForms) {
    const struct {
        const char* name;
        std::string bytes;
        std::u32string characters;
    } cases[] = {
        {"ASCII", "ab", U"ab"},
        {"two bytes", "\xc5\x82\xc3\xa9", U"\u0142\u00e9"},                // ł é
        {"three bytes", "\xe2\x82\xac", U"\u20ac"},                       // €
        {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
        {"the edges", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         U"\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF"},
        {"stray continuation", "a\x82" "b", U"ab"},
        {"lead then ASCII", "\xc5" "a", U"a"},
        {"lead then lead", "\xc5\xc5\x82", U"\u0142"},
        {"three-byte lead cut short", "\xe2\x82" "x", U"x"},
        {"overlong two bytes", "\xc0\xaf\xc1\xbf" "z", U"z"},
        {"overlong three bytes", "\xe0\x80\xaf" "z", U"z"},
        {"overlong four bytes", "\xf0\x80\x80\xaf" "z", U"z"},
        {"surrogate", "\xed\xa0\x80" "z", U"z"},
        {"past U+10FFFF", "\xf4\x90\x80\x80\xf5\x80" "z", U"z"},
        {"FE and FF", "\xfe\xff" "z", U"z"},
        // A lead that narrows the range of the byte after it, interrupted:
        // the next character is read with the whole range again.
        {"E0 cut short, then a character", "\xe0" "a" "\xc3\x89", U"a\u00c9"},
        {"surrogate, then a character", "\xed\xa0\x80\xc3\xa9", U"\u00e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes), c.characters) << c.name;
}

TEST(Utf8Reader, EveryCharacterEncodesAndReadsBack) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;   // surrogates are no characters
        const formats::Utf8Bytes u = formats::encodeUtf8(c);
        const std::size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        ASSERT_EQ(u.size, size) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(readAll(std::string(u.view())), std::u32string(1, c)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Utf8Prefix, CutsOnlyBetweenCharacters) {
    const std::string word = "\xc5\x82\xc4\x85ka";   // "łąka"
    EXPECT_EQ(formats::utf8Length(word), 4u);
    EXPECT_EQ(formats::utf8Prefix(word, 0), 0u);
    EXPECT_EQ(formats::utf8Prefix(word, 1), 2u);
    EXPECT_EQ(formats::utf8Prefix(word, 3), 5u);
    EXPECT_EQ(formats::utf8Prefix(word, 4), word.size());
    EXPECT_EQ(formats::utf8Prefix(word, 9), word.size());
    // Continuation bytes with no lead byte before them are one character.
    EXPECT_EQ(formats::utf8Length("\x82\x82" "a"), 2u);
    EXPECT_EQ(formats::utf8Prefix("\x82\x82" "a", 1), 2u);
}

// The level file name keeps 12 characters, however many bytes they take.
TEST(Utf8Prefix, LevelFileNameKeepsTwelveCharacters) {
    std::string twelve;
    for (int i = 0; i < 8; ++i) twelve += "\xc5\xbc";   // ż
    twelve += ".mnd";
    maze::setLevelFileName(twelve);
    EXPECT_EQ(maze::LevelFileName, twelve);
    maze::setLevelFileName(twelve + "\xc5\xbc");
    EXPECT_EQ(maze::LevelFileName, twelve);
    maze::setLevelFileName("\xe2\x82\xac" + twelve);   // € first: the last "d" goes
    EXPECT_EQ(maze::LevelFileName, "\xe2\x82\xac" + twelve.substr(0, twelve.size() - 1));
    maze::LevelFileName.clear();
}

}  // namespace
