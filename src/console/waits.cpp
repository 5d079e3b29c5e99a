/*
 * Blocking helpers built on the console's sound and key calls; waitForKey discards readWholeKey's
 * result.
 */
#include "console/waits.h"

#include "console/console.h"
#include "console/key_codes.h"

namespace console {

void beep() {
    noSound();
    sound(1300);
    delay(200);
    noSound();
}

std::uint8_t readWholeKey() {
    const std::uint8_t key = readKey();
    // Left arrow: reads 0, drops ScanLeft, returns 0.
    if (key == ExtendedKey) readKey();
    return key;
}

void waitForKey() { readWholeKey(); }

}  // namespace console
