// Mouse reporting as the program switches it in a pseudo-terminal: every
// switch the output holds, in order.  On with the editor's screen, off
// before the save dialogue and at the ends that are no signal (the ends by
// a signal, and a stop and a continue, in pty_signals_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/mouse.h"
#include "pty_steps.h"

using namespace testing_support;

namespace {

// Through the menu into the editor, where the mouse comes on (and not before).
::testing::AssertionResult toEditorMouseOn(PtySession& s) {
    if (auto menu = toMenu(s); !menu) return menu;
    if (!mouseSwitches(s.output()).empty()) return ::testing::AssertionFailure() << "mouse on before the editor";
    if (auto editor = reach(s, "1", "Zmiana obiektu"); !editor) return editor;
    return waitSwitches(s, {true});
}

const std::vector<bool> OnOff = {true, false};

TEST(PtyMouseModes, OffBeforeTheSaveDialogueAndAtAnOrderlyEnd) {
    ScratchDir dir;
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditorMouseOn(s));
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
    ASSERT_TRUE(toEditorMouseOn(s));
    s.write("\x1b");
    ASSERT_TRUE(s.waitFor("Pod jaka nazwa"));
    s.write("m\rxyz\r");   // not a number: run-time error 106
    EXPECT_TRUE(s.waitEnd().exited(106));
    EXPECT_TRUE(waitSwitches(s, OnOff));
}

}  // namespace
