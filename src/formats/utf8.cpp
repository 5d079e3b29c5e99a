#include "formats/utf8.h"

namespace formats {

namespace {
// Byte `at` of `text` begins a character: a byte that is no continuation
// byte, or the first byte (continuation bytes with nothing before them
// count as one character).
bool begins(std::string_view text, std::size_t at) {
    return at == 0 || (static_cast<std::uint8_t>(text[at]) & 0xC0) != 0x80;
}
}  // namespace

std::size_t utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t begun = 0; at < text.size(); ++at) {
        if (!begins(text, at)) continue;
        if (begun == count) break;
        ++begun;
    }
    return at;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++at) n += begins(text, at);
    return n;
}

}  // namespace formats
