// A backend that plays a fixed script of key codes and records what the
// program asked of the terminal: used by the tests and the benchmarks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/key_codes.h"

namespace console {

// Thrown when the program waits for a key after the script has run out.
struct ScriptExhausted {};

class ScriptedBackend : public Backend {
public:
    ScriptedBackend() = default;
    explicit ScriptedBackend(std::vector<std::uint8_t> codes) : codes_(std::move(codes)) {}

    void present(const Screen& screen) override;
    std::uint8_t nextKeyCode() override;
    bool keyCodePending() override { return false; }
    void bell() override { ++bells; }
    void startTone(int hertz) override { tones.push_back(hertz); toneOn = true; }
    void stopTone() override { toneOn = false; ++silences; }
    void wait(int milliseconds) override { waits.push_back(milliseconds); }
    void finish(const Screen& screen) override;

    void add(std::vector<std::uint8_t> codes) { codes_.insert(codes_.end(), codes.begin(), codes.end()); }
    std::size_t keysLeft() const { return codes_.size() - next_; }

    // What happened.
    int bells = 0;
    std::vector<int> tones;
    bool toneOn = false;
    int silences = 0;
    std::vector<int> waits;
    int presents = 0;
    bool finished = false;
    Screen finalScreen{};
    // Called at every present (benchmarks hook their renderers in here).
    std::function<void(const Screen&)> onPresent;
    // Called before each key is handed out, with the screen as it stands.
    std::function<void(const Screen&)> onKey;

private:
    std::vector<std::uint8_t> codes_;
    std::size_t next_ = 0;
};

}  // namespace console

// Key-code helpers for scripts.
namespace script {
constexpr std::uint8_t Enter = console::KeyEnter, Escape = console::KeyEscape, Space = console::KeySpace,
                       Backspace = console::KeyBackspace;
std::vector<std::uint8_t> text(const std::string& s);        // each character's code
std::vector<std::uint8_t> extended(std::uint8_t scan);       // 0, scan
inline std::vector<std::uint8_t> up() { return extended(console::ScanUp); }
inline std::vector<std::uint8_t> down() { return extended(console::ScanDown); }
inline std::vector<std::uint8_t> left() { return extended(console::ScanLeft); }
inline std::vector<std::uint8_t> right() { return extended(console::ScanRight); }
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b);
std::vector<std::uint8_t> repeat(const std::vector<std::uint8_t>& a, int times);
}  // namespace script
