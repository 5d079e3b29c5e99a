// The console operations on the screen model, driven by arbitrary bytes and
// checked against a reference screen written here: the output position stays
// within 1..80 x 1..25, the colour within 0..15, and every cell, the
// position, the colour, the scroll count and the bells match the reference.
//
// Input: a sequence of operations, each an opcode byte and its operands:
//   0 gotoXY(column, row)    two signed 16-bit operands
//   1 setTextColor(colour)   one signed 16-bit operand
//   2 writeText(bytes)       a length byte, then that many bytes
//   3 writeLine(bytes)       the same
//   4 clearScreen()
//   5 writeText(number)      a signed 32-bit operand
//   6 writeText(char)        one byte
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "scripted_backend.h"
#include "fuzz_check.h"

namespace {

// Reads operands off the input; past its end they are 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Little-endian operands.
    std::int16_t i16() {
        const unsigned low = byte();
        return static_cast<std::int16_t>(low | static_cast<unsigned>(byte()) << 8);
    }
    std::int32_t i32() {
        const std::uint32_t low = static_cast<std::uint16_t>(i16());
        return static_cast<std::int32_t>(low | static_cast<std::uint32_t>(static_cast<std::uint16_t>(i16())) << 16);
    }
    std::string_view bytes(std::size_t n) {
        n = n < size_ - at_ ? n : size_ - at_;
        std::string_view s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Reference screen: 80 x 25 cells of (byte, colour).  BEL rings, BS moves
// one column left (not past column 1), LF moves one row down, CR to column
// 1; any other byte is put at the position in the current colour and the
// position moves right, to column 1 of the next row after column 80.  Below
// row 25 everything scrolls up one row and the new bottom row is blank in
// the current colour.
struct Reference {
    struct Cell {
        std::uint8_t ch = ' ', colour = 7;
    };
    std::array<Cell, 80 * 25> cells{};
    int column = 1, row = 1, colour = 7, bells = 0;
    unsigned long scrolls = 0;

    void lineFeed() {
        if (row < 25) return void(++row);
        for (int i = 0; i < 80 * 24; ++i) cells[i] = cells[i + 80];
        for (int i = 80 * 24; i < 80 * 25; ++i) cells[i] = Cell{' ', static_cast<std::uint8_t>(colour)};
        ++scrolls;
    }
    void put(std::uint8_t b) {
        if (b == 7) ++bells;
        else if (b == 8) column = column > 1 ? column - 1 : 1;
        else if (b == 10) lineFeed();
        else if (b == 13) column = 1;
        else {
            cells[(row - 1) * 80 + column - 1] = Cell{b, static_cast<std::uint8_t>(colour)};
            if (++column > 80) column = 1, lineFeed();
        }
    }
    void text(std::string_view s) {
        for (char c : s) put(static_cast<std::uint8_t>(c));
    }
    void clear() {
        cells.fill(Cell{' ', static_cast<std::uint8_t>(colour)});
        column = row = 1;
    }
    void moveTo(int c, int r) {
        if (c >= 1 && c <= 80 && r >= 1 && r <= 25) column = c, row = r;
    }
};

// Position, colour, scrolls and bells after every operation; the cells,
// which cost more to compare, when `cells` is set.
void compare(const Reference& ref, const console::ScriptedBackend& backend, bool cells) {
    const console::Screen& s = console::model();
    FUZZ_CHECK(s.column >= 1 && s.column <= console::Columns, "output column off the screen");
    FUZZ_CHECK(s.row >= 1 && s.row <= console::Rows, "output row off the screen");
    FUZZ_CHECK(s.colour <= 15, "colour outside 0..15");
    FUZZ_CHECK(s.column == ref.column && s.row == ref.row, "output position differs from the reference");
    FUZZ_CHECK(s.colour == ref.colour, "colour differs from the reference");
    FUZZ_CHECK(s.scrolls == ref.scrolls, "scroll count differs from the reference");
    FUZZ_CHECK(backend.bells == ref.bells, "bells differ from the reference");
    if (!cells) return;
    for (std::size_t i = 0; i < ref.cells.size(); ++i) {
        FUZZ_CHECK(s.cells[i].colour <= 15, "a cell's colour outside 0..15");
        FUZZ_CHECK(s.cells[i].ch == ref.cells[i].ch && s.cells[i].colour == ref.cells[i].colour,
                   "a cell differs from the reference");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    console::ScriptedBackend backend;
    console::resetModel();
    console::installBackend(&backend);
    Reference ref;
    Input in(data, size);
    for (unsigned op = 1; !in.done(); ++op) {
        switch (in.byte() % 7) {
        case 0: {
            const int column = in.i16(), row = in.i16();
            console::gotoXY(column, row);
            ref.moveTo(column, row);
            break;
        }
        case 1: {
            const int colour = in.i16();
            console::setTextColor(colour);
            ref.colour = colour & 15;
            break;
        }
        case 2: {
            const std::string_view text = in.bytes(in.byte());
            console::writeText(text);
            ref.text(text);
            break;
        }
        case 3: {
            const std::string_view text = in.bytes(in.byte());
            console::writeLine(text);
            ref.text(text);
            ref.text("\r\n");
            break;
        }
        case 4:
            console::clearScreen();
            ref.clear();
            break;
        case 5: {
            const long number = in.i32();
            console::writeText(number);
            ref.text(std::to_string(number));
            break;
        }
        case 6: {
            const char ch = static_cast<char>(in.byte());
            console::writeText(ch);
            ref.text(std::string_view(&ch, 1));
            break;
        }
        }
        compare(ref, backend, op % 16 == 0 || in.done());
    }
    console::installBackend(nullptr);
    return 0;
}
