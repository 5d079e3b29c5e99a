// The codes a PC keyboard gives for the keys the program reads: a character
// code, or 0 followed by a scan code for a key without a character.
#pragma once
#include <cstdint>

namespace console {

// Character codes.
constexpr std::uint8_t KeyBackspace = 8;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEscape = 27;
constexpr std::uint8_t KeySpace = 32;

// A typed character without a code page 437 glyph of 128 or more (most
// Polish letters, the euro sign): a code no screen acts on.  No terminal
// byte gives it (DEL is Backspace), so it stands for nothing else.
constexpr std::uint8_t KeyOtherCharacter = 127;

// The first code of an extended key; the scan code follows it.
constexpr std::uint8_t ExtendedKey = 0;

// Scan codes of the unmodified movement keys.
constexpr std::uint8_t ScanHome = 71;
constexpr std::uint8_t ScanUp = 72;
constexpr std::uint8_t ScanLeft = 75;
constexpr std::uint8_t ScanRight = 77;
constexpr std::uint8_t ScanEnd = 79;
constexpr std::uint8_t ScanDown = 80;

}  // namespace console
