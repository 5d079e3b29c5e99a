// Small console operations the screens share: the error tone, a whole key
// and a wait for any key.
#pragma once
#include <cstdint>

namespace console {

// A 1300 Hz tone for 200 ms.
void beep();
// One key's first code: for an extended key 0, its second code taken too
// and dropped, so that it cannot reach the next reader of keys.
std::uint8_t readWholeKey();
// Wait for one key (a whole one, as readWholeKey takes it).
void waitForKey();

}  // namespace console
