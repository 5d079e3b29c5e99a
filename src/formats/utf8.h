// UTF-8, the encoding of the text typed in a UTF-8 terminal and so of the
// file names made from it: a character as its bytes, characters read back
// one byte at a time, and counting characters in such a text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace formats {

// The bytes of one character (1 to 4 of them).
struct Utf8Bytes {
    char bytes[4] = {};
    std::uint8_t size = 0;
    constexpr std::string_view view() const { return {bytes, size}; }
};

// `c` must be a Unicode scalar value (at most U+10FFFF, no surrogate).
constexpr Utf8Bytes encodeUtf8(char32_t c) {
    Utf8Bytes u;
    auto put = [&u](unsigned byte) { u.bytes[u.size++] = static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return u;
}

// Characters read one byte at a time, as they arrive.  Only the shortest
// form of a character is one (no overlong form), and no surrogate or code
// above U+10FFFF is: their bytes are broken, like a byte 80..BF with no
// lead byte before it, and give no character.
class Utf8Reader {
public:
    enum Result : std::uint8_t {
        Complete,     // the byte ends a character: character() gives it
        Incomplete,   // more bytes of the character must follow
        Broken,       // the byte starts no character: it is dropped
        Interrupted,  // the byte cannot continue the character begun: that
                      // part is dropped, and the byte is read again afresh
    };
    constexpr Result take(std::uint8_t byte) {
        if (need_ > 0) {
            if (byte < low_ || byte > high_) {
                clear();   // the range too: the byte read afresh starts from none
                return Interrupted;
            }
            value_ = (value_ << 6) | (byte & 0x3Fu);
            low_ = 0x80;
            high_ = 0xBF;
            return --need_ == 0 ? Complete : Incomplete;
        }
        if (byte < 0x80) {
            value_ = byte;
            return Complete;
        }
        if (byte < 0xC2 || byte > 0xF4) return Broken;   // a continuation byte, an overlong lead, past U+10FFFF
        if (byte < 0xE0) {
            need_ = 1;
            value_ = byte & 0x1Fu;
        } else if (byte < 0xF0) {
            need_ = 2;
            value_ = byte & 0x0Fu;
            if (byte == 0xE0) low_ = 0xA0;    // below that: overlong
            if (byte == 0xED) high_ = 0x9F;   // above that: surrogates
        } else {
            need_ = 3;
            value_ = byte & 0x07u;
            if (byte == 0xF0) low_ = 0x90;    // below that: overlong
            if (byte == 0xF4) high_ = 0x8F;   // above that: past U+10FFFF
        }
        return Incomplete;
    }
    constexpr char32_t character() const { return value_; }
    // Part of a character has been read and its end has not.
    constexpr bool midway() const { return need_ > 0; }
    // Forget the part read.
    constexpr void clear() {
        need_ = 0;
        low_ = 0x80;
        high_ = 0xBF;
    }

private:
    char32_t value_ = 0;
    std::uint8_t need_ = 0;                  // continuation bytes still to come
    std::uint8_t low_ = 0x80, high_ = 0xBF;  // the range the next one must be in
};

// The bytes of the first `count` characters of `text`, a character being a
// byte other than 80..BF with the bytes 80..BF that follow it (and bytes
// 80..BF at the very start one character); so a cut there never splits a
// character of a UTF-8 text.
std::size_t utf8Prefix(std::string_view text, std::size_t count);
// The characters of `text`, counted the same way.
std::size_t utf8Length(std::string_view text);

}  // namespace formats
