// Mouse reports through the key decoder: both encodings, every button and
// action, modifier bits, malformed reports, reports among keys and reports
// cut across reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/keys.h"
#include "mouse_reports.h"

namespace console {
// Readable failure messages for inputs.
void PrintTo(const Input& in, std::ostream* os) {
    if (!in.isMouse) {
        *os << "key " << int(in.key);
        return;
    }
    static const char* const actions[] = {"press", "motion", "release"};
    static const char* const buttons[] = {"left", "middle", "right", "none", "wheel", "other"};
    *os << actions[int(in.mouse.action)] << " " << buttons[int(in.mouse.button)] << " at " << in.mouse.column << ","
        << in.mouse.row;
}
}  // namespace console

namespace {

using console::Input;
using terminal::KeyDecoder;
using console::MouseAction;
using console::MouseButton;
using console::MouseReport;
using Inputs = std::vector<Input>;
using testing_support::sgr;
using testing_support::x10;

constexpr MouseAction Press = MouseAction::Press, Motion = MouseAction::Motion, Release = MouseAction::Release;
constexpr MouseButton Left = MouseButton::Left, Middle = MouseButton::Middle, Right = MouseButton::Right,
                      NoButton = MouseButton::None, Wheel = MouseButton::Wheel, Other = MouseButton::Other;

// The pieces one after another, appended in place (GCC 12 at -O3 sees a false
// overlap in a literal + string sum).
template <class... Parts>
std::string join(const Parts&... parts) {
    std::string s;
    (s += ... += parts);
    return s;
}

Input report(MouseAction a, MouseButton b, int x, int y) { return Input::report(MouseReport{a, b, x, y}); }
Input key(std::uint8_t code) { return Input::keyCode(code); }

Inputs decode(const std::string& bytes) {
    KeyDecoder d;
    Inputs out;
    d.feed(bytes, out);
    EXPECT_FALSE(d.pending());
    return out;
}

std::string describe(const Inputs& inputs) { return ::testing::PrintToString(inputs); }

struct Case {
    std::string bytes;
    Inputs expected;
};

void expectDecoded(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Inputs got = decode(c.bytes);
        EXPECT_EQ(got, c.expected) << "bytes " << c.bytes.substr(1) << ": " << describe(got);
    }
}

TEST(MouseDecoder, SgrButtonsActionsAndModifiers) {
    expectDecoded({
        {sgr(0, 10, 5), {report(Press, Left, 10, 5)}},
        {sgr(1, 10, 5), {report(Press, Middle, 10, 5)}},
        {sgr(2, 79, 21), {report(Press, Right, 79, 21)}},
        {sgr(0, 10, 5, true), {report(Release, Left, 10, 5)}},
        {sgr(2, 3, 4, true), {report(Release, Right, 3, 4)}},
        {sgr(32, 11, 5), {report(Motion, Left, 11, 5)}},
        {sgr(34, 11, 5), {report(Motion, Right, 11, 5)}},
        {sgr(35, 11, 5), {report(Motion, NoButton, 11, 5)}},
        {sgr(64, 1, 1), {report(Press, Wheel, 1, 1)}},
        {sgr(65, 1, 1), {report(Press, Wheel, 1, 1)}},
        {sgr(128, 2, 2), {report(Press, Other, 2, 2)}},
        // Shift 4, Meta 8, Ctrl 16 leave the button and action as they are.
        {sgr(4, 10, 5), {report(Press, Left, 10, 5)}},
        {sgr(8 + 16, 10, 5), {report(Press, Left, 10, 5)}},
        {sgr(16 + 32, 12, 6), {report(Motion, Left, 12, 6)}},
        {sgr(4 + 2, 10, 5, true), {report(Release, Right, 10, 5)}},
        // Positions beyond the old encoding's reach.
        {sgr(0, 300, 240), {report(Press, Left, 300, 240)}},
    });
}

TEST(MouseDecoder, OldEncodingButtonsActionsAndModifiers) {
    expectDecoded({
        {x10(0, 10, 5), {report(Press, Left, 10, 5)}},
        {x10(1, 10, 5), {report(Press, Middle, 10, 5)}},
        {x10(2, 80, 25), {report(Press, Right, 80, 25)}},
        {x10(3, 10, 5), {report(Release, NoButton, 10, 5)}},   // names no button
        {x10(32, 11, 5), {report(Motion, Left, 11, 5)}},
        {x10(35, 11, 5), {report(Motion, NoButton, 11, 5)}},
        {x10(64, 1, 1), {report(Press, Wheel, 1, 1)}},
        {x10(4 + 8 + 16, 10, 5), {report(Press, Left, 10, 5)}},
        {x10(16 + 32, 12, 6), {report(Motion, Left, 12, 6)}},
        {x10(4 + 3, 10, 5), {report(Release, NoButton, 10, 5)}},
    });
}

// Malformed reports are dropped whole like any unknown sequence: no key,
// no report, and the keys around them survive.
TEST(MouseDecoder, MalformedReportsGiveNothing) {
    const std::string bad[] = {
        "\x1b[<0;0;5M",  "\x1b[<0;5;0M", "\x1b[<0;5M",    "\x1b[<0;5;5;1M", "\x1b[<0;5:5M",
        "\x1b[<0;;5M",   "\x1b[<;5;5M",  "\x1b[<0;5;M",   "\x1b[<0;5;5~",   "\x1b[<M",
        "\x1b[M\x20\x20\x25",   // column 0
        "\x1b[M\x1f\x25\x25",   // button byte below 32
    };
    for (const std::string& b : bad)
        EXPECT_EQ(decode("x" + b + "y"), (Inputs{key('x'), key('y')})) << b.substr(1);
}

TEST(MouseDecoder, ReportsKeepTheirPlaceAmongKeys) {
    const std::string bytes = join("a", sgr(0, 10, 5), "\x1b[C", x10(32, 11, 5), "3\r", sgr(0, 11, 5, true), "z");
    const Inputs expected = {key('a'),  report(Press, Left, 10, 5),   key(0), key(77),
                             report(Motion, Left, 11, 5), key('3'), key('\r'), report(Release, Left, 11, 5),
                             key('z')};
    EXPECT_EQ(decode(bytes), expected) << describe(decode(bytes));
    // An ESC before a report is the ESC key, then the report.
    EXPECT_EQ(decode(join("\x1b", sgr(0, 4, 4))), (Inputs{key(27), report(Press, Left, 4, 4)}));
}

// However the bytes are cut into reads, the same inputs come out, and a
// report cut in two is pending until its rest arrives.
TEST(MouseDecoder, ReportsCutAcrossReads) {
    const std::string bytes = join("a", sgr(32, 41, 12), x10(0, 7, 9), "b", sgr(0, 41, 12, true));
    const Inputs whole = decode(bytes);
    ASSERT_EQ(whole.size(), 5u);
    for (std::size_t cut1 = 0; cut1 <= bytes.size(); ++cut1)
        for (std::size_t cut2 = cut1; cut2 <= bytes.size(); ++cut2) {
            KeyDecoder d;
            Inputs out;
            d.feed(std::string_view(bytes).substr(0, cut1), out);
            d.feed(std::string_view(bytes).substr(cut1, cut2 - cut1), out);
            d.feed(std::string_view(bytes).substr(cut2), out);
            ASSERT_EQ(out, whole) << "cut at " << cut1 << " and " << cut2 << ": " << describe(out);
            ASSERT_FALSE(d.pending());
        }
    KeyDecoder d;
    Inputs out;
    d.feed(sgr(0, 10, 5).substr(0, 6), out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed(sgr(0, 10, 5).substr(6), out);
    EXPECT_EQ(out, (Inputs{report(Press, Left, 10, 5)}));
}

// A report broken off by the timeout is dropped, never half a key.
TEST(MouseDecoder, TimeoutDropsAnUnfinishedReport) {
    for (const std::string& part : {sgr(0, 10, 5).substr(0, 7), x10(0, 10, 5).substr(0, 5)}) {
        KeyDecoder d;
        Inputs out;
        d.feed(part, out);
        d.timeout(out);
        EXPECT_TRUE(out.empty()) << part.substr(1) << ": " << describe(out);
        EXPECT_FALSE(d.pending());
        d.feed("q", out);
        EXPECT_EQ(out, (Inputs{key('q')}));
    }
}

// The key-only form drops reports, as it did before the mouse counted.
TEST(MouseDecoder, KeyOnlyFeedDropsReports) {
    KeyDecoder d;
    std::vector<std::uint8_t> codes;
    d.feed(join("a", sgr(0, 10, 5), x10(0, 10, 5), "b"), codes);
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{'a', 'b'}));
}

}  // namespace
