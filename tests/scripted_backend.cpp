#include "scripted_backend.h"

#include "console/console.h"

namespace console {

void ScriptedBackend::present(const Screen& screen) {
    ++presents;
    if (onPresent) onPresent(screen);
}

std::uint8_t ScriptedBackend::nextKeyCode() {
    if (onKey) onKey(model());
    if (next_ >= codes_.size()) throw ScriptExhausted{};
    return codes_[next_++];
}

void ScriptedBackend::finish(const Screen& screen) {
    present(screen);
    finished = true;
    finalScreen = screen;
}

}  // namespace console

namespace script {
std::vector<std::uint8_t> text(const std::string& s) {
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
