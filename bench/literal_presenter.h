// What a direct port of the console operations would send: every operation
// goes to the terminal the moment it happens, nothing is remembered.  A
// cursor move per gotoXY, an SGR per colour change, the glyph per byte.
#pragma once
#include <string>

#include "capture.h"
#include "formats/cp437.h"
#include "console_ops.h"

namespace bench {

class LiteralPresenter : public Presenter, public OpsWatcher {
public:
    ~LiteralPresenter() override { finish(); }
    std::string name() const override { return "literal"; }
    void start() override { watchConsole(this); }
    void finish() override { watchConsole(nullptr); }
    std::uint64_t total() const override { return bytes_; }

    void cleared() override { send("\x1b[2J\x1b[H"); }
    void moved(int column, int row) override {
        send("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
    }
    void coloured(int colour) override {
        // Dark colours as 30..37, bright ones as 90..97.
        static constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        send("\x1b[" + std::to_string((colour < 8 ? 30 : 90) + Ansi[colour & 7]) + "m");
    }
    void wrote(std::uint8_t byte) override {
        // Bell, backspace, line feed and carriage return go out as themselves.
        if (byte == 7 || byte == 8 || byte == 10 || byte == 13) bytes_ += 1;
        else bytes_ += formats::cp437ToUtf8(byte).size();
    }
    void cursor(bool visible) override { send(visible ? "\x1b[?25h" : "\x1b[?25l"); }

private:
    void send(const std::string& s) { bytes_ += s.size(); }
    std::uint64_t bytes_ = 0;
};

}  // namespace bench
