// Decoding mouse reports.  The button number b is the same in both
// encodings: its low two bits name the button (0 left, 1 middle, 2 right,
// 3 none or, in the old encoding, a release), 4, 8 and 16 are Shift, Meta
// and Ctrl (ignored), 32 marks a motion, 64 a wheel step, 128 the extra
// buttons.
#include "terminal/mouse.h"

namespace terminal {
namespace {

constexpr unsigned MotionBit = 32, WheelBit = 64, ExtraBit = 128;
constexpr int MaxPosition = 10000;   // further digits are not kept

constexpr MouseButton kLowBits[4] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                     MouseButton::None};

MouseButton buttonOf(unsigned b) {
    if (b & ExtraBit) return MouseButton::Other;
    if (b & WheelBit) return MouseButton::Wheel;
    return kLowBits[b & 3];
}

MouseAction actionOf(unsigned b) { return (b & MotionBit) ? MouseAction::Motion : MouseAction::Press; }

}  // namespace

std::optional<MouseReport> decodeSgrMouse(std::span<const std::uint8_t> params, bool release) {
    int value[3] = {0, 0, 0};
    int count = 1;
    bool digits = false;   // the current number has at least one digit
    for (std::uint8_t c : params) {
        if (c == ';') {
            if (!digits || count == 3) return std::nullopt;
            ++count;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            int& v = value[count - 1];
            if (v < MaxPosition) v = v * 10 + (c - '0');
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (count != 3 || !digits || value[1] < 1 || value[2] < 1) return std::nullopt;
    const unsigned b = static_cast<unsigned>(value[0] < 256 ? value[0] : 255);
    MouseReport r{actionOf(b), buttonOf(b), value[1], value[2]};
    if (release) r.action = MouseAction::Release;
    return r;
}

std::optional<MouseReport> decodeX10Mouse(std::uint8_t b, std::uint8_t x, std::uint8_t y) {
    if (b < 32 || x <= 32 || y <= 32) return std::nullopt;
    const unsigned code = b - 32u;
    MouseReport r{actionOf(code), buttonOf(code), x - 32, y - 32};
    // Low bits 3 without motion or wheel: a release, of whichever button.
    if (r.button == MouseButton::None && r.action == MouseAction::Press) r.action = MouseAction::Release;
    return r;
}

}  // namespace terminal
