// A backend that plays a fixed script of key codes (and mouse reports) and
// records what the program asked of the terminal: used by the tests and the
// benchmarks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/key_codes.h"
#include "terminal/keys.h"

namespace console {

// Thrown when the program waits for a key after the script has run out.
struct ScriptExhausted {};

class ScriptedBackend : public Backend {
public:
    ScriptedBackend() = default;
    explicit ScriptedBackend(const std::vector<std::uint8_t>& codes) { add(codes); }

    void present(const Screen& screen) override;
    std::uint8_t nextKeyCode() override;
    bool keyCodePending() override { return false; }
    Input nextKey() override;
    Input nextInput() override;
    void setMouseReporting(bool on) override;
    void bell() override { ++bells; }
    void startTone(int hertz) override { tones.push_back(hertz); toneOn = true; }
    void stopTone() override { toneOn = false; ++silences; }
    void wait(int milliseconds) override { waits.push_back(milliseconds); }
    void finish(const Screen& screen) override;
#ifdef PLANSZOWNIK_WATCH_OPERATIONS
    void operation(Operation op, int a, int b) override {
        if (onOperation) onOperation(op, a, b);
    }
#endif

    void add(const std::vector<std::uint8_t>& codes);
    // Raw terminal bytes, as one read brings them: decoded by the terminal's
    // own decoder, keys and mouse reports alike.  A sequence cut at the end
    // of one call goes on in the next, as across two reads.
    void addBytes(std::string_view bytes);
    // The decoder of addBytes as a UTF-8 terminal's (a character's bytes
    // make one key), or as another one's (each byte a key); set before the
    // first bytes.
    void typeUtf8(bool on) { decoder_ = terminal::KeyDecoder(on); }
    // What is left of the script (keys and reports).
    std::size_t keysLeft() const { return inputs_.size() - next_; }

    // What happened.
    int bells = 0;
    std::vector<int> tones;
    bool toneOn = false;
    int silences = 0;
    std::vector<int> waits;
    bool mouseReporting = false;          // as the program last asked
    std::vector<bool> mouseSwitches;      // every request, in order
    int presents = 0;
    bool finished = false;
    Screen finalScreen{};
    // Called at every present (benchmarks hook their renderers in here).
    std::function<void(const Screen&)> onPresent;
    // Called before each key (or report) is handed out, with the screen as
    // it stands.
    std::function<void(const Screen&)> onKey;
    // Called at every console operation, in a build that tells them
    // (console.h: WatchOperations; the benchmark's literal presenter).
    std::function<void(Operation, int, int)> onOperation;

private:
    const Input& takeKey();   // the next key, reports passed over
    std::vector<Input> inputs_;
    std::size_t next_ = 0;
    terminal::KeyDecoder decoder_;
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
