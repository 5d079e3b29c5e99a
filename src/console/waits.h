// Two small console operations the screens share: the error tone and a wait
// for any key.
#pragma once

namespace console {

// A 1300 Hz tone for 200 ms.
void beep();
// Wait for one key; the second code of an extended key is taken too.
void waitForKey();

}  // namespace console
