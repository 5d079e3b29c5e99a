// Mouse reporting as the program switches it in a pseudo-terminal: every
// switch the output holds, in order.  On with the editor's screen, off
// before the save dialogue, before a stop (on again when continued) and at
// every end, whichever way the program ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/mouse.h"
#include "pty_session.h"
#include "fixtures.h"
#include "support.h"

using namespace testing_support;

namespace {


// The switches of mouse reporting in `output`, in order (true: on).
std::vector<bool> mouseSwitches(const std::string& output) {
    std::vector<bool> out;
    const std::string on = terminal::MouseReportingOn, off = terminal::MouseReportingOff;
    for (std::size_t at = 0; at < output.size(); ++at) {
        if (output.compare(at, on.size(), on) == 0) out.push_back(true);
        else if (output.compare(at, off.size(), off) == 0) out.push_back(false);
    }
    return out;
}

// Wait until the output holds exactly `want` switches.
::testing::AssertionResult waitSwitches(const PtySession& s, const std::vector<bool>& want, int ms = 3000) {
    auto until = Clock::now() + Ms(ms);
    std::vector<bool> seen;
    do {
        seen = mouseSwitches(s.output());
        if (seen == want) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(Ms(10));
    } while (Clock::now() < until);
    std::string got;
    for (bool b : seen) got += b ? "on " : "off ";
    return ::testing::AssertionFailure() << "mouse switches seen: " << got;
}

// Through the menu into the editor, where the mouse comes on.
::testing::AssertionResult toEditor(PtySession& s) {
    if (auto menu = toMenu(s); !menu) return menu;
    if (!mouseSwitches(s.output()).empty()) return ::testing::AssertionFailure() << "mouse on before the editor";
    if (auto editor = reach(s, "1", "Zmiana obiektu"); !editor) return editor;
    return waitSwitches(s, {true});
}

const std::vector<bool> OnOff = {true, false};

TEST(PtyMouseModes, OffBeforeTheSaveDialogueAndAtAnOrderlyEnd) {
    ScratchDir dir;
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    const std::size_t at = s.outputSize();
    s.write("\x1b");
    ASSERT_TRUE(s.waitFor("Pod jaka nazwa", at));
    const std::string dialogue = s.output().substr(at);
    EXPECT_LT(dialogue.find(terminal::MouseReportingOff), dialogue.find("Pod jaka nazwa"))
        << "the dialogue showed before the mouse was off";
    EXPECT_TRUE(waitSwitches(s, OnOff));
    s.write("m\r0\r");
    EXPECT_TRUE(s.waitEnd().exited(0));
    EXPECT_TRUE(waitSwitches(s, OnOff)) << "the mouse came back after the dialogue";
}

TEST(PtyMouseModes, OffAtARunTimeError) {
    ScratchDir dir;
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    s.write("\x1b");
    ASSERT_TRUE(s.waitFor("Pod jaka nazwa"));
    s.write("m\rxyz\r");   // not a number: run-time error 106
    EXPECT_TRUE(s.waitEnd().exited(106));
    EXPECT_TRUE(waitSwitches(s, OnOff));
}

// A stop request gives the mouse back with the terminal; the continue takes
// it again (also when the kernel drops the stop of this orphaned process
// group and the program simply goes on).
TEST(PtyMouseModes, OffWhileStoppedOnAgainWhenContinued) {
    ScratchDir dir;
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(s.signal(SIGTSTP));
    if (s.waitStopped(300)) {
        EXPECT_TRUE(waitSwitches(s, OnOff)) << "stopped with the mouse on";
        ASSERT_TRUE(s.signal(SIGCONT));
    }
    EXPECT_TRUE(waitSwitches(s, {true, false, true}));
    ASSERT_TRUE(s.signal(SIGTERM));
    EXPECT_TRUE(s.waitEnd().signalled(SIGTERM));
    EXPECT_TRUE(waitSwitches(s, {true, false, true, false}));
}

class PtyMouseSignals : public ::testing::TestWithParam<int> {};

TEST_P(PtyMouseSignals, OffWhenASignalEndsTheProgram) {
    ScratchDir dir;
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(s.signal(GetParam()));
    EXPECT_TRUE(s.waitEnd().signalled(GetParam()));
    EXPECT_TRUE(waitSwitches(s, OnOff));
}

INSTANTIATE_TEST_SUITE_P(PtyMouseSignalTable, PtyMouseSignals,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
