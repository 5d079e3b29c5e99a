/*
 * Sounds a short tone and waits for one whole key press.
 */
#include "app/waits.h"

#include "console/console.h"

namespace app {

void beep() {
    console::noSound();
    console::sound(1300);
    console::delay(200);
    console::noSound();
}

void waitForKey() {
    // An extended key's scan code, left unread, would pass for the next key.
    if (console::readKey() == 0) console::readKey();
}

}  // namespace app
