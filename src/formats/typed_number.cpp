/*
 * Cuts the first word from a typed line and reads it as a signed number. parseNumber skips no
 * blanks itself, so a line goes through firstWord first; its result is stored only on success.
 */
#include "formats/typed_number.h"

namespace formats {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // Refuses letters in base 10, where 'a' has value 10, and passes on the -1 of other
    // characters.
    return v < base ? v : -1;
}
}  // namespace

std::string_view firstWord(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) ++end;
    return line.substr(start, end - start);
}

bool parseNumber(std::string_view word, long& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    int base = 10;
    if (i < word.size() && word[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == word.size()) return false;
    long long magnitude = 0;
    // The negative side reaches one further: "-$80000000" is accepted, "$80000000" is not. Testing
    // after each digit keeps the product far from overflow.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < word.size(); ++i) {
        int d = digitValue(word[i], base);
        if (d < 0) return false;
        magnitude = magnitude * base + d;
        if (magnitude > limit) return false;
    }
    value = static_cast<long>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace formats
