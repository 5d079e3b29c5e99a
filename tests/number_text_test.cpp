// Numbers as text: decimal with a sign and leading zeros, hexadecimal of a
// fixed width, both into a caller's buffer; and the report that uses both.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "formats/number_text.h"
#include "runtime/run_error.h"

namespace {

std::string decimal(long n, int minDigits = 1) {
    char text[formats::DecimalMax];
    return std::string(text, formats::putDecimal(text, n, minDigits));
}

TEST(NumberText, Decimal) {
    const struct {
        long n;
        int minDigits;
        const char* text;
    } cases[] = {
        {0, 1, "0"},       {7, 1, "7"},     {10, 1, "10"},   {1482, 1, "1482"},
        {-1, 1, "-1"},     {-255, 1, "-255"},
        {5, 2, "05"},      {0, 2, "00"},    {12, 2, "12"},   {123, 2, "123"}, {-5, 2, "-05"},
        {LONG_MAX, 1, "9223372036854775807"}, {LONG_MIN, 1, "-9223372036854775808"},
        {3, 30, "0000000000000000003"},   // leading zeros stop at 19 digits
    };
    for (const auto& k : cases) {
        EXPECT_EQ(decimal(k.n, k.minDigits), k.text) << k.n << " " << k.minDigits;
        if (k.minDigits != 1) continue;
        // appended: its own short way below 100, the general one beyond
        std::string s = "x";
        formats::appendDecimal(s, k.n);
        EXPECT_EQ(s, std::string("x") + k.text) << k.n;
    }
}

TEST(NumberText, Hex) {
    const struct {
        std::uint32_t value;
        int digits;
        const char* text;
    } cases[] = {
        {0, 8, "00000000"}, {0xDEADBEEF, 8, "DEADBEEF"}, {0x1A, 8, "0000001A"}, {0x1A, 2, "1A"}, {0x123, 2, "23"},
    };
    for (const auto& k : cases) {
        char text[8];
        EXPECT_EQ(std::string(text, formats::putHex(text, k.value, k.digits)), k.text) << k.value;
    }
}

// The run-time error report, where both meet: the number in decimal, each
// address as 0x and eight digits.
TEST(NumberText, RunErrorReport) {
    const unsigned trace[] = {0xDEADBEEF, 0x10};
    EXPECT_EQ(runtime::formatReport(106, 0x1A2B, trace, 2),
              "Runtime error 106 at 0x00001A2B\r\n  0xDEADBEEF\r\n  0x00000010\r\n\r\n");
    EXPECT_EQ(runtime::formatReport(-3, 0, trace, 0), "Runtime error -3 at 0x00000000\r\n\r\n");
}

}  // namespace
