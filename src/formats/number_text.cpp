#include "formats/number_text.h"

namespace formats::detail {

// Through a buffer of the digits in reverse.
char* putAnyDecimal(char* out, long n, int minDigits) {
    // The magnitude unsigned, so that the most negative long has one too.
    unsigned long u = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    char digits[DecimalMax];
    int length = 0;
    do digits[length++] = static_cast<char>('0' + u % 10);
    while ((u /= 10) > 0);
    while (length < minDigits && length < static_cast<int>(DecimalMax) - 1) digits[length++] = '0';
    if (n < 0) *out++ = '-';
    while (length > 0) *out++ = digits[--length];
    return out;
}

}  // namespace formats::detail
