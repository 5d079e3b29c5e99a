/*
 * Turns a maze grid and its count into text and back. toText writes the count line and then the
 * rows; parseText walks the same order once, with Lines handing out each line, parseCount taking
 * the first and CharKind turning the characters of the rest into kinds. Both tables come from
 * KindChar, so the two directions agree. Parsing stops at the first misfit and reports its
 * position, counted from 1.
 */
#include "mnd/text_form.h"

#include <array>
#include <cstdio>

namespace mnd {

namespace {
constexpr std::string_view CountWord = "count ";
constexpr int MaxCount = 255;

// The character of each kind, by kind code; and back.
constexpr std::array<char, 6> KindChar = {'?', '#', '.', 'o', '*', 'M'};
// Characters that stand for no kind keep 0, which parseText takes as a refusal. '*' is at index 4
// of KindChar, so its entry is 4; '?' is left out, so a cell written as '?' does not read back.
constexpr std::array<std::uint8_t, 256> CharKind = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::uint8_t kind = formats::Wall; kind <= formats::Goal; ++kind)
        table[static_cast<unsigned char>(KindChar[kind])] = kind;
    return table;
}();

// A character as the error messages show it.
std::string shown(char c) {
    // Without the cast a byte such as 0xC4 could be negative and print as 0xFFFFFFC4.
    const auto u = static_cast<unsigned char>(c);
    char text[16];
    if (u >= 0x21 && u < 0x7F) std::snprintf(text, sizeof text, "'%c'", c);
    else std::snprintf(text, sizeof text, "byte 0x%02X", u);
    return text;
}

// Walks the text line by line; a line ends at "\n", and a "\r" right
// before it belongs to the line end.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}
    bool next(std::string_view& line) {
        // A final "\n" therefore starts no extra line, while a last line without one still counts.
        if (rest_.empty()) return false;
        ++number_;
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        // A "\r" at the very end of the text, with no "\n" after it, stays part of the line.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    int number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

std::string at(int line, std::size_t column, const std::string& what) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

bool parseCount(std::string_view line, int number, std::uint8_t& count, std::string& error) {
    const std::string expected = "\"count N\" with N from 0 to " + std::to_string(MaxCount) + " expected";
    for (std::size_t i = 0; i < CountWord.size(); ++i)
        if (i >= line.size() || line[i] != CountWord[i]) return error = at(number, i + 1, expected), false;
    int value = 0;
    std::size_t i = CountWord.size();
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') return error = at(number, i + 1, shown(c) + " where a digit or the line end belongs"), false;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value never passes 2559 (255 * 10 + 9) however long the
        // number is. Leading zeros are accepted.
        if (value > MaxCount) return error = at(number, CountWord.size() + 1, "the count is more than " + std::to_string(MaxCount)), false;
    }
    if (i == CountWord.size()) return error = at(number, i + 1, expected), false;
    count = static_cast<std::uint8_t>(value);
    return true;
}
}  // namespace

std::string toText(const formats::Grid& grid, std::uint8_t count) {
    std::string out = std::string(CountWord) + std::to_string(count) + "\n";
    out.reserve(out.size() + formats::Height * (formats::Width + 1));
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
        // The cell is used as an index unchecked, so it must be a kind from 0 to 5.
        for (int c = formats::FirstColumn; c <= formats::LastColumn; ++c) out.push_back(KindChar[grid.at(c, r)]);
        out.push_back('\n');
    }
    return out;
}

// On false, level may already hold the count and the cells read before the misfit.
bool parseText(std::string_view text, TextLevel& level, std::string& error) {
    Lines lines(text);
    std::string_view line;
    if (!lines.next(line)) return error = at(1, 1, "the text is empty; \"count N\" expected"), false;
    if (!parseCount(line, lines.number(), level.count, error)) return false;
    for (int r = formats::FirstRow; r <= formats::LastRow; ++r) {
        if (!lines.next(line))
            return error = at(lines.number() + 1, 1,
                              "the text ends after " + std::to_string(r - formats::FirstRow) + " of 19 maze rows"),
                   false;
        // Stopping at Width keeps the writes inside the grid; the length is judged afterwards, so
        // a wrong character among the first 78 is reported first.
        for (std::size_t x = 0; x < line.size() && x < static_cast<std::size_t>(formats::Width); ++x) {
            const std::uint8_t kind = CharKind[static_cast<unsigned char>(line[x])];
            if (kind == 0) return error = at(lines.number(), x + 1, shown(line[x]) + " is none of # . o * M"), false;
            level.grid.at(formats::FirstColumn + static_cast<int>(x), r) = kind;
        }
        if (line.size() < static_cast<std::size_t>(formats::Width))
            return error = at(lines.number(), line.size() + 1,
                              "the row ends after " + std::to_string(line.size()) + " of 78 cells"),
                   false;
        if (line.size() > static_cast<std::size_t>(formats::Width))
            return error = at(lines.number(), formats::Width + 1, "the row is longer than 78 cells"), false;
    }
    // Even an empty line here is refused.
    if (lines.next(line)) return error = at(lines.number(), 1, "text after the 19 maze rows"), false;
    return true;
}

}  // namespace mnd
