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

void waitForKey() {
    if (readKey() == ExtendedKey) readKey();
}

}  // namespace console
