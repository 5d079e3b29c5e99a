// readLine and readNumber on a scripted stream of key codes.
//
// Input: byte 0 gives readLine's maximum (1..255), bytes 1 and 2 the output
// position to start from; the rest are the key codes.  Checked: lines as a
// reference line editor written here gives them, at most `maximum` long;
// the output position stays on the screen at every key; readNumber gives
// parseNumber of the first word of the first non-blank line, or ends with
// run-time error 106.  Running out of keys is the normal end of the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "formats/typed_number.h"
#include "scripted_backend.h"
#include "fuzz_check.h"
#include "runtime/run_error.h"

namespace {

using Codes = std::vector<std::uint8_t>;

// Reference line editor: the lines the key codes type, each one ended by
// Enter.  Extended keys (0 + scan): Left, Right, Home, End move the edit
// point; Backspace removes the last character when the edit point is at the
// end; ESC erases the line; other control codes do nothing; a character at
// the end is appended (at most 254 are held), elsewhere it overwrites.
std::vector<std::string> referenceLines(const Codes& codes) {
    std::vector<std::string> lines;
    std::string text;
    std::size_t edit = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::uint8_t key = codes[i];
        if (key == 0) {
            if (++i == codes.size()) break;
            const std::uint8_t scan = codes[i];
            if (scan == 75 && edit > 0) --edit;                    // Left
            else if (scan == 77 && edit < text.size()) ++edit;     // Right
            else if (scan == 71) edit = 0;                         // Home
            else if (scan == 79) edit = text.size();               // End
        } else if (key == 13) {
            lines.push_back(text);
            text.clear();
            edit = 0;
        } else if (key == 8) {
            if (edit == text.size() && !text.empty()) {
                text.pop_back();
                edit = text.size();
            }
        } else if (key == 27) {
            text.clear();
            edit = 0;
        } else if (key >= 32) {
            if (edit < text.size()) {
                text[edit++] = static_cast<char>(key);
            } else if (text.size() < 254) {
                text.push_back(static_cast<char>(key));
                ++edit;
            }
        }
    }
    return lines;
}

bool onScreen(const console::Screen& s) {
    return s.column >= 1 && s.column <= console::Columns && s.row >= 1 && s.row <= console::Rows;
}

// A fresh console at (column, row) playing `codes`, the position checked at
// every key.
void start(console::ScriptedBackend& backend, std::uint8_t column, std::uint8_t row) {
    console::resetModel();
    console::installBackend(&backend);
    backend.onKey = [](const console::Screen& s) { FUZZ_CHECK(onScreen(s), "output position off the screen"); };
    console::gotoXY(1 + column % console::Columns, 1 + row % console::Rows);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int maximum = 1 + data[0] % 255;
    const Codes codes(data + 3, data + size);
    const std::vector<std::string> expected = referenceLines(codes);

    // Lines, until the keys run out.
    {
        console::ScriptedBackend backend(codes);
        start(backend, data[1], data[2]);
        std::size_t line = 0;
        try {
            for (;; ++line) {
                const std::string got = console::readLine(maximum);
                FUZZ_CHECK(got.size() <= static_cast<std::size_t>(maximum), "line longer than its maximum");
                FUZZ_CHECK(onScreen(console::model()), "output position off the screen after a line");
                FUZZ_CHECK(line < expected.size(), "a line ended without Enter");
                FUZZ_CHECK(got == expected[line].substr(0, static_cast<std::size_t>(maximum)),
                           "line differs from the reference editor");
            }
        } catch (const console::ScriptExhausted&) {
        }
        FUZZ_CHECK(line == expected.size(), "a line typed was not returned");
        FUZZ_CHECK(onScreen(console::model()), "output position off the screen");
    }

    // A number: the first word of the first line that is not blank.
    std::optional<std::string> word;
    for (const std::string& text : expected) {
        std::size_t from = 0;
        while (from < text.size() && isBlank(text[from])) ++from;
        if (from == text.size()) continue;
        std::size_t to = from;
        while (to < text.size() && !isBlank(text[to])) ++to;
        word = text.substr(from, to - from);
        break;
    }
    {
        console::ScriptedBackend backend(codes);
        start(backend, data[1], data[2]);
        long expectedValue = 0;
        const bool valid = word && formats::parseNumber(*word, expectedValue);
        try {
            const long value = console::readNumber();
            FUZZ_CHECK(word.has_value(), "a number without a line that is not blank");
            FUZZ_CHECK(valid, "a number from a word that is not one");
            FUZZ_CHECK(value == expectedValue, "the number is not the word's value");
        } catch (const runtime::ProgramEnd& end) {
            FUZZ_CHECK(word.has_value(), "run-time error before a line that is not blank");
            FUZZ_CHECK(!valid, "run-time error for a valid number");
            FUZZ_CHECK(end.exitCode == 106, "a bad number ended with an error other than 106");
        } catch (const console::ScriptExhausted&) {
            FUZZ_CHECK(!word.has_value(), "a line that is not blank was not read as a number");
        }
        FUZZ_CHECK(onScreen(console::model()), "output position off the screen");
    }
    console::installBackend(nullptr);
    return 0;
}
