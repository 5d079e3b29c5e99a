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

// A key code or a mouse report, in the order they came.
struct Input {
    bool isMouse = false;
    std::uint8_t key = 0;     // when !isMouse: one key code (0 then a scan code for extended keys)
    MouseReport mouse{};      // when isMouse
    static Input keyCode(std::uint8_t code) { return Input{false, code, {}}; }
    static Input report(const MouseReport& r) { return Input{true, 0, r}; }
    bool operator==(const Input&) const = default;
};

}  // namespace console
