// The wrapped console operations (see console_ops.h).  Each __wrap_<symbol>
// stands in for the operation <symbol> in every call from another object
// file; __real_<symbol> is the operation itself.  The symbols are the
// operations' mangled names, listed once more in CMakeLists.txt.
#include "console_ops.h"

#include <cstdio>
#include <string_view>

#include "console/screen.h"

namespace {
bench::OpsWatcher* watcher = nullptr;

void wroteAll(std::string_view text) {
    for (char c : text) watcher->wrote(static_cast<std::uint8_t>(c));
}
}  // namespace

void bench::watchConsole(OpsWatcher* w) { watcher = w; }

extern "C" {
// console::clearScreen()
void __real__ZN7console11clearScreenEv();
void __wrap__ZN7console11clearScreenEv() {
    __real__ZN7console11clearScreenEv();
    if (watcher) watcher->cleared();
}

// console::gotoXY(int, int): a place off the screen is no move.
void __real__ZN7console6gotoXYEii(int column, int row);
void __wrap__ZN7console6gotoXYEii(int column, int row) {
    __real__ZN7console6gotoXYEii(column, row);
    if (watcher && column >= 1 && column <= console::Columns && row >= 1 && row <= console::Rows)
        watcher->moved(column, row);
}

// console::setTextColor(int)
void __real__ZN7console12setTextColorEi(int colour);
void __wrap__ZN7console12setTextColorEi(int colour) {
    __real__ZN7console12setTextColorEi(colour);
    if (watcher) watcher->coloured(colour & 15);
}

// console::writeText(std::string_view)
void __real__ZN7console9writeTextESt17basic_string_viewIcSt11char_traitsIcEE(std::string_view text);
void __wrap__ZN7console9writeTextESt17basic_string_viewIcSt11char_traitsIcEE(std::string_view text) {
    __real__ZN7console9writeTextESt17basic_string_viewIcSt11char_traitsIcEE(text);
    if (watcher) wroteAll(text);
}

// console::writeText(char)
void __real__ZN7console9writeTextEc(char ch);
void __wrap__ZN7console9writeTextEc(char ch) {
    __real__ZN7console9writeTextEc(ch);
    if (watcher) watcher->wrote(static_cast<std::uint8_t>(ch));
}

// console::writeText(long): its decimal digits.
void __real__ZN7console9writeTextEl(long number);
void __wrap__ZN7console9writeTextEl(long number) {
    __real__ZN7console9writeTextEl(number);
    if (!watcher) return;
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", number);
    wroteAll(std::string_view(digits, static_cast<std::size_t>(n)));
}

// console::writeLine(std::string_view): the text, CR, LF.
void __real__ZN7console9writeLineESt17basic_string_viewIcSt11char_traitsIcEE(std::string_view text);
void __wrap__ZN7console9writeLineESt17basic_string_viewIcSt11char_traitsIcEE(std::string_view text) {
    __real__ZN7console9writeLineESt17basic_string_viewIcSt11char_traitsIcEE(text);
    if (!watcher) return;
    wroteAll(text);
    watcher->wrote('\r');
    watcher->wrote('\n');
}

// console::showCursor(), console::hideCursor()
void __real__ZN7console10showCursorEv();
void __wrap__ZN7console10showCursorEv() {
    __real__ZN7console10showCursorEv();
    if (watcher) watcher->cursor(true);
}
void __real__ZN7console10hideCursorEv();
void __wrap__ZN7console10hideCursorEv() {
    __real__ZN7console10hideCursorEv();
    if (watcher) watcher->cursor(false);
}
}
