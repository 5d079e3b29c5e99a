// Mouse reports: what a terminal sends when a button is pressed, moved with
// or released, once the program has asked for button-event tracking.  Two
// encodings arrive: SGR (ESC [ < b ; x ; y M, or m for a release) and the
// older one (ESC [ M and three bytes, each value plus 32).
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace console {

enum class MouseAction : std::uint8_t { Press, Motion, Release };

// Which button a report names.  None: a motion with no button held, or a
// release in the old encoding (it does not say which).  Wheel: any wheel
// step; Other: the extra buttons 8 to 11.
enum class MouseButton : std::uint8_t { Left, Middle, Right, None, Wheel, Other };

struct MouseReport {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    int column = 0;   // 1-based screen position
    int row = 0;
    bool operator==(const MouseReport&) const = default;
};

// One piece of input in the order it came: a key code, or a mouse report.
struct Input {
    bool isMouse = false;
    std::uint8_t key = 0;     // when !isMouse: one key code (0 then a scan code for extended keys)
    MouseReport mouse{};      // when isMouse
    static Input keyCode(std::uint8_t code) { return Input{false, code, {}}; }
    static Input report(const MouseReport& r) { return Input{true, 0, r}; }
    bool operator==(const Input&) const = default;
};

// The SGR form from the bytes between "<" and the final byte ("b;x;y");
// nothing when they are not three numbers or a position is 0.
std::optional<MouseReport> decodeSgrMouse(std::span<const std::uint8_t> params, bool release);
// The old form from its three bytes after ESC [ M.
std::optional<MouseReport> decodeX10Mouse(std::uint8_t b, std::uint8_t x, std::uint8_t y);

// The modes that switch reporting on (button-event tracking, 1002, in the
// SGR encoding, 1006) and off again.
constexpr char MouseReportingOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char MouseReportingOff[] = "\x1b[?1006l\x1b[?1002l";

}  // namespace console
