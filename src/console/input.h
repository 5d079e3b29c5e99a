// One piece of input as the console hands it out: a key code as a PC
// keyboard gives it, or a mouse report (the editor's pointer).
#pragma once
#include <cstdint>

namespace console {

enum class MouseAction : std::uint8_t { Press, Motion, Release };

// Which button a report names.  None: a motion with no button held, or a
// release that does not say which.  Wheel: any wheel step; Other: the extra
// buttons 8 to 11.
enum class MouseButton : std::uint8_t { Left, Middle, Right, None, Wheel, Other };

struct MouseReport {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    int column = 0;   // 1-based screen position
    int row = 0;
    bool operator==(const MouseReport&) const = default;
};

// A key code or a mouse report, in the order they came.  A key is never a
// report, so the two share their place (and an input stays 16 bytes, which
// are handed back in registers).
struct Input {
    bool isMouse = false;
    std::uint8_t key = 0;     // when !isMouse: one key code (0 then a scan code for extended keys)
    union {
        MouseReport mouse;    // when isMouse
        // When !isMouse, a character typed as several bytes (UTF-8): the
        // character, whose key code is its code page 437 byte where that is
        // 128 or more, or else KeyOtherCharacter.  0 for every other key:
        // its code is the byte typed.
        char32_t character;
    };
    Input() : mouse{} {}
    static Input keyCode(std::uint8_t code) { return typed(code, 0); }
    static Input typed(std::uint8_t code, char32_t c) {
        Input in;
        in.key = code;
        in.character = c;
        return in;
    }
    static Input report(const MouseReport& r) {
        Input in;
        in.isMouse = true;
        in.mouse = r;
        return in;
    }
    bool operator==(const Input& o) const {
        if (isMouse != o.isMouse) return false;
        return isMouse ? mouse == o.mouse : key == o.key && character == o.character;
    }
};

}  // namespace console
