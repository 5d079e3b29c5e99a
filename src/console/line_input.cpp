// Line and number input: a typed line echoed from the output position, with
// a movable edit point.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "formats/typed_number.h"
#include "formats/utf8.h"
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

// The line holds the keys that typed its characters: a key types one
// unless it is a control key or one of the controls of UTF-8,
// U+0080..U+009F.
bool typesCharacter(const Input& key) { return key.character == 0 ? key.key >= 32 : key.character >= 0xA0; }

// A typed character on the screen: its key's code page 437 byte, or the
// other character itself.
void show(const Input& typed) {
    if (typed.character != 0 && typed.key == KeyOtherCharacter) writeOtherCharacter(typed.character);
    else writeText(static_cast<char>(typed.key));
}

// Its bytes in the text: the byte typed, or the character in UTF-8.
void appendBytes(std::string& text, const Input& typed) {
    if (typed.character == 0) text.push_back(static_cast<char>(typed.key));
    else text += formats::encodeUtf8(typed.character).view();
}
}  // namespace

// A character is one place on the screen, one of the edit point's steps
// and one of the limits', whatever its bytes; only the text handed back is
// bytes.
std::string readLine(int maximum) {
    Screen& s = model();
    LineOrigin origin{(s.row - 1) * Columns + (s.column - 1), s.scrolls};
    std::vector<Input> line;
    std::size_t edit = 0;  // edit point: index of the next character typed

    for (;;) {
        const Input key = readTypedKey();
        if (key.key == ExtendedKey) {
            // Extended key: only the four movement keys mean something.
            std::uint8_t scan = readKey();
            if (scan == ScanLeft && edit > 0) --edit;
            else if (scan == ScanRight && edit < line.size()) ++edit;
            else if (scan == ScanHome) edit = 0;
            else if (scan == ScanEnd) edit = line.size();
            placeAt(origin, edit);
            continue;
        }
        if (key.key == KeyEnter) break;
        if (key.key == KeyBackspace) {
            if (edit == line.size() && !line.empty()) {
                line.pop_back();
                edit = line.size();
                placeAt(origin, edit);
                writeText(' ');
                placeAt(origin, edit);
            }
            continue;
        }
        if (key.key == KeyEscape) {
            placeAt(origin, 0);
            for (std::size_t i = 0; i < line.size(); ++i) writeText(' ');
            line.clear();
            edit = 0;
            placeAt(origin, 0);
            continue;
        }
        if (!typesCharacter(key)) continue;  // other control keys are not part of a line
        if (edit == line.size()) {
            if (line.size() >= LineLimit) continue;
            line.push_back(key);
        } else {
            line[edit] = key;
        }
        placeAt(origin, edit);
        show(key);
        ++edit;
        placeAt(origin, edit);
    }
    // Enter: column 1 of the row below the end of the line.
    placeAt(origin, line.size());
    writeText('\r');
    writeText('\n');
    if (maximum < 1) maximum = 1;
    if (line.size() > static_cast<std::size_t>(maximum)) line.resize(static_cast<std::size_t>(maximum));
    std::string text;
    for (const Input& typed : line) appendBytes(text, typed);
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
