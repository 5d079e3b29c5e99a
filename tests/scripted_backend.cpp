/*
 * Plays a script as one queue: add and addBytes append inputs, and the key and input requests move
 * a single index forward through it, so keys and mouse reports keep their order. A request past
 * the end throws ScriptExhausted. The script helpers build the code sequences.
 */
#include "scripted_backend.h"

#include "console/console.h"

namespace console {

void ScriptedBackend::present(const Screen& screen) {
    ++presents;
    if (onPresent) onPresent(screen);
}

void ScriptedBackend::add(const std::vector<std::uint8_t>& codes) {
    for (std::uint8_t code : codes) inputs_.push_back(Input::keyCode(code));
}

void ScriptedBackend::addBytes(std::string_view bytes) { decoder_.feed(bytes, inputs_); }

// Reports count only while the program asks for them, as on a terminal.
Input ScriptedBackend::nextInput() {
    // Called before the end check, so the hook also sees the request that finds the script empty,
    // and may still add keys.
    if (onKey) onKey(model());
    while (next_ < inputs_.size() && inputs_[next_].isMouse && !mouseReporting) ++next_;
    if (next_ >= inputs_.size()) throw ScriptExhausted{};
    return inputs_[next_++];
}

// A report is never a key: those before the next key are passed over.
const Input& ScriptedBackend::takeKey() {
    if (onKey) onKey(model());
    while (next_ < inputs_.size() && inputs_[next_].isMouse) ++next_;
    if (next_ >= inputs_.size()) throw ScriptExhausted{};
    // The reference points into inputs_, so a later add can invalidate it; both callers copy at
    // once.
    return inputs_[next_++];
}

Input ScriptedBackend::nextKey() { return takeKey(); }
std::uint8_t ScriptedBackend::nextKeyCode() { return takeKey().key; }

// Reports nextInput skipped while this was off stay consumed.
void ScriptedBackend::setMouseReporting(bool on) {
    mouseReporting = on;
    mouseSwitches.push_back(on);
}

void ScriptedBackend::finish(const Screen& screen) {
    // The final screen therefore counts in presents and reaches onPresent too.
    present(screen);
    finished = true;
    finalScreen = screen;
}

}  // namespace console

namespace script {
std::vector<std::uint8_t> text(const std::string& s) {
    // Bytes above 127 stay unsigned codes: '\xDB' gives 219.
    return std::vector<std::uint8_t>(s.begin(), s.end());
}
std::vector<std::uint8_t> extended(std::uint8_t scan) { return {console::ExtendedKey, scan}; }
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<std::uint8_t> repeat(const std::vector<std::uint8_t>& a, int times) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), a.begin(), a.end());
    return out;
}
}  // namespace script
