// Whole numbers as text, written into the caller's buffer: no allocation and
// no C library, so the terminal's restore and the rescue may use them inside
// a signal handler.  The one way both programs print a number's digits.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace formats {

// The most characters putDecimal writes: a sign and 19 digits.
constexpr std::size_t DecimalMax = 20;

// n (0..99) as two decimal digits, a leading zero below 10.
constexpr std::array<char, 2> twoDigits(int n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

namespace detail {
// Any n, the longer way (number_text.cpp).
char* putAnyDecimal(char* out, long n, int minDigits);
}  // namespace detail

// The decimal digits of `n` at `out`, a '-' first when it is negative and
// leading zeros up to `minDigits` digits (at most 19); returns the end.
inline char* putDecimal(char* out, long n, int minDigits = 1) {
    // Screen coordinates and colour codes, which the renderer writes for
    // nearly every change: a short way, inline.
    if (n >= 0 && n < 100 && minDigits <= 2) {
        const std::array<char, 2> digits = twoDigits(static_cast<int>(n));
        if (n >= 10 || minDigits == 2) *out++ = digits[0];
        *out++ = digits[1];
        return out;
    }
    return detail::putAnyDecimal(out, n, minDigits);
}

inline void appendDecimal(std::string& out, long n) {
    if (n >= 0 && n < 100) {   // the renderer's numbers, straight onto `out`
        const std::array<char, 2> digits = twoDigits(static_cast<int>(n));
        if (n >= 10) out.push_back(digits[0]);
        out.push_back(digits[1]);
        return;
    }
    char digits[DecimalMax];
    const char* const end = putDecimal(digits, n);
    for (const char* d = digits; d != end; ++d) out.push_back(*d);
}

// `value` as `digits` (1..8) upper-case hexadecimal digits, leading zeros
// first, the low digits when it has more; returns the end.
constexpr char* putHex(char* out, std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *out++ = "0123456789ABCDEF"[(value >> shift) & 15];
    return out;
}

}  // namespace formats
