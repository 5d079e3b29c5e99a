// What a direct port of the console operations would send: every operation
// goes to the terminal the moment it happens, nothing is remembered.  A
// cursor move per gotoXY, an SGR per colour change, the glyph per byte.  It
// is told of the operations through the backend, which only a build made to
// watch them does (console.h: WatchOperations).
#pragma once
#include <string>

#include "capture.h"
#include "console/console.h"
#include "formats/cp437.h"

namespace bench {

static_assert(console::WatchOperations,
              "the literal presenter needs a build that tells the console operations "
              "(PLANSZOWNIK_WATCH_OPERATIONS)");

class LiteralPresenter : public Presenter {
public:
    std::string name() const override { return "literal"; }
    void start() override {}
    std::uint64_t total() const override { return bytes_; }

    void operation(console::Operation op, int a, int b) override {
        using console::Operation;
        switch (op) {
        case Operation::Clear: send("\x1b[2J\x1b[H"); break;
        case Operation::Move: send("\x1b[" + std::to_string(b) + ";" + std::to_string(a) + "H"); break;
        case Operation::Colour: {
            // Dark colours as 30..37, bright ones as 90..97.
            static constexpr int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
            send("\x1b[" + std::to_string((a < 8 ? 30 : 90) + Ansi[a & 7]) + "m");
            break;
        }
        case Operation::Write: {
            // Bell, backspace, line feed and carriage return go out as themselves.
            const auto byte = static_cast<std::uint8_t>(a);
            if (byte == 7 || byte == 8 || byte == 10 || byte == 13) bytes_ += 1;
            else bytes_ += formats::cp437ToUtf8(byte).size();
            break;
        }
        case Operation::ShowCursor: send("\x1b[?25h"); break;
        case Operation::HideCursor: send("\x1b[?25l"); break;
        }
    }

private:
    void send(const std::string& s) { bytes_ += s.size(); }
    std::uint64_t bytes_ = 0;
};

}  // namespace bench
