// Line and number input: a typed line echoed from the output position, with
// a movable edit point.
#include <string>

#include "console/console.h"
#include "console/key_codes.h"
#include "formats/typed_number.h"
#include "runtime/run_error.h"

namespace console {

namespace {
constexpr std::size_t LineLimit = 254;  // characters a line can hold
constexpr int NumberLineMax = 255;      // what readNumber keeps of its line

// Where the line starts on the screen, as a linear cell offset that follows
// the screen when it scrolls.
struct LineOrigin {
    long offset;
    unsigned long scrolls;
};

long originNow(const LineOrigin& o) {
    return o.offset - static_cast<long>(model().scrolls - o.scrolls) * Columns;
}

// Put the output position on character `index` of the line.  A place that
// has scrolled off the top stays at the top row.
void placeAt(const LineOrigin& o, std::size_t index) {
    long cell = originNow(o) + static_cast<long>(index);
    if (cell < 0) cell = 0;
    if (cell >= Columns * Rows) cell = Columns * Rows - 1;
    gotoXY(static_cast<int>(cell % Columns) + 1, static_cast<int>(cell / Columns) + 1);
}
}  // namespace

std::string readLine(int maximum) {
    Screen& s = model();
    LineOrigin origin{(s.row - 1) * Columns + (s.column - 1), s.scrolls};
    std::string text;
    std::size_t edit = 0;  // edit point: index of the next character typed

    for (;;) {
        std::uint8_t key = readKey();
        if (key == ExtendedKey) {
            // Extended key: only the four movement keys mean something.
            std::uint8_t scan = readKey();
            if (scan == ScanLeft && edit > 0) --edit;
            else if (scan == ScanRight && edit < text.size()) ++edit;
            else if (scan == ScanHome) edit = 0;
            else if (scan == ScanEnd) edit = text.size();
            placeAt(origin, edit);
            continue;
        }
        if (key == KeyEnter) break;
        if (key == KeyBackspace) {
            if (edit == text.size() && !text.empty()) {
                text.pop_back();
                edit = text.size();
                placeAt(origin, edit);
                writeText(' ');
                placeAt(origin, edit);
            }
            continue;
        }
        if (key == KeyEscape) {
            placeAt(origin, 0);
            for (std::size_t i = 0; i < text.size(); ++i) writeText(' ');
            text.clear();
            edit = 0;
            placeAt(origin, 0);
            continue;
        }
        if (key < 32) continue;  // other control keys are not part of a line
        if (edit == text.size()) {
            if (text.size() >= LineLimit) continue;
            text.push_back(static_cast<char>(key));
        } else {
            text[edit] = static_cast<char>(key);
        }
        placeAt(origin, edit);
        writeText(static_cast<char>(key));
        ++edit;
        placeAt(origin, edit);
    }
    // Enter: column 1 of the row below the end of the line.
    placeAt(origin, text.size());
    writeText('\r');
    writeText('\n');
    if (maximum < 1) maximum = 1;
    if (text.size() > static_cast<std::size_t>(maximum)) text.resize(static_cast<std::size_t>(maximum));
    return text;
}

long readNumber() {
    // Lines of blanks are passed over; the first word of the next line is
    // the number.
    std::string line;
    std::string_view word;
    do {
        line = readLine(NumberLineMax);
        word = formats::firstWord(line);
    } while (word.empty());
    long value = 0;
    if (!formats::parseNumber(word, value))
        runtime::runError(runtime::BadNumber, "\"" + std::string(word) + "\" is not a whole number in the signed 32-bit range");
    return value;
}

}  // namespace console
