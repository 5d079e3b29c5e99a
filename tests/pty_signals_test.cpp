// The built program in a pseudo-terminal, told to end or to stop from
// outside, or losing its terminal: how it ends, the terminal modes it gives
// back, the rescue file it leaves, and the repaint after a stop, a continue
// or a change of window size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "terminal/keys.h"
#include "formats/level_format.h"
#include "maze/grid.h"
#include "pty_steps.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// ---- ends by a signal ------------------------------------------------------

struct SignalCase {
    int sig;
    const char* name;
};

// Failure messages name the signal, not the bytes of the row.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << "SIG" << c.name; }

class PtySignals : public ::testing::TestWithParam<SignalCase> {
protected:
    ScratchDir dir;
};

TEST_P(PtySignals, EndsByTheSignalWithTheTerminalBack) {
    const SignalCase& c = GetParam();
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(draw(s));
    ASSERT_TRUE(waitSwitches(s, {true})) << "mouse reporting not on in the editor";
    termios running{};
    ASSERT_TRUE(s.modesNow(running));
    ASSERT_FALSE(sameModes(running, s.modesBefore())) << "the program never took the terminal over";

    std::size_t at = s.outputSize();
    ASSERT_TRUE(s.signal(c.sig));
    ChildEnd end = s.waitEnd(3000);
    EXPECT_TRUE(end.signalled(c.sig)) << end.describe();

    termios after{};
    ASSERT_TRUE(s.modesNow(after));
    EXPECT_TRUE(sameModes(after, s.modesBefore())) << "terminal modes not given back";
    std::string tail = s.output().substr(at);
    EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos) << "cursor not shown";
    EXPECT_NE(tail.find("\x1b[?7h"), std::string::npos) << "autowrap not back on";
    EXPECT_NE(tail.find("\x1b[0 q"), std::string::npos) << "cursor shape not back to the default";
    EXPECT_TRUE(waitSwitches(s, {true, false})) << "mouse reporting not switched off";

    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", drawnGrid()));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"ratunek.mnd"});
    // One line on standard error says where the maze went.
    Bytes errBytes = readFile(dir.path() / "stderr.txt");
    std::string err(errBytes.begin(), errBytes.end());
    EXPECT_EQ(err, "planszownik: labirynt zachowany w pliku ratunek.mnd\n");
}

// Every signal whose default ends the process: the ones a user or the
// system sends (hangup, terminate, interrupt, quit, the user signals, alarm
// clocks, the CPU limit, power failure, a real-time signal) and crashes.
INSTANTIATE_TEST_SUITE_P(
    PtySignalTable, PtySignals,
    ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                      SignalCase{SIGINT, "INT"}, SignalCase{SIGQUIT, "QUIT"},
                      SignalCase{SIGUSR1, "USR1"}, SignalCase{SIGUSR2, "USR2"},
                      SignalCase{SIGALRM, "ALRM"}, SignalCase{SIGXCPU, "XCPU"},
                      SignalCase{SIGPWR, "PWR"}, SignalCase{SIGVTALRM, "VTALRM"},
                      SignalCase{SIGRTMIN + 3, "RTMIN3"}, SignalCase{SIGSEGV, "SEGV"},
                      SignalCase{SIGABRT, "ABRT"}, SignalCase{SIGBUS, "BUS"},
                      SignalCase{SIGTRAP, "TRAP"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the rescue file ---------------------------------------------------------

class PtyRescue : public ::testing::Test {
protected:
    ScratchDir dir;
};

// Rescue files already there (a user's own, say) are never overwritten: the
// next free name is taken.
TEST_F(PtyRescue, TakesTheFirstFreeNameAndLeavesOthersAlone) {
    struct Case {
        std::vector<std::string> existing;
        std::string expected;
    };
    const Case cases[] = {
        {{"ratunek.mnd"}, "ratunek1.mnd"},
        {{"ratunek.mnd", "ratunek1.mnd", "ratunek2.mnd"}, "ratunek3.mnd"},
        {{"ratunek.mnd", "ratunek1.mnd", "ratunek2.mnd", "ratunek3.mnd", "ratunek4.mnd", "ratunek5.mnd",
          "ratunek6.mnd", "ratunek7.mnd", "ratunek8.mnd", "ratunek9.mnd"},
         "ratune10.mnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScratchDir sub;
        std::map<std::string, Bytes> before;
        for (const auto& n : c.existing) {
            before[n] = text("user's own " + n);
            writeFile(sub.path() / n, before[n]);
        }
        PtySession s(sub.path(), ProgramPath);
        ASSERT_TRUE(toEditor(s));
        ASSERT_TRUE(draw(s));
        s.signal(SIGHUP);
        EXPECT_TRUE(s.waitEnd(3000).signalled(SIGHUP));
        EXPECT_TRUE(isRescueOf(sub.path() / c.expected, drawnGrid()));
        for (const auto& [n, bytes] : before) EXPECT_EQ(readFile(sub.path() / n), bytes) << n << " was changed";
        EXPECT_EQ(filesIn(sub.path()).size(), c.existing.size() + 1);
    }
}

// In the save dialogue the maze is not yet safe in its file: a hangup while
// the name or the count is asked for still rescues it.
TEST_F(PtyRescue, HangupInTheSaveDialogueRescues) {
    struct Case {
        const char* stage;
        std::string typed;     // after ESC
        std::string waitFor;   // the question on the screen when the hangup comes
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"name question", "", "Pod jaka nazwa", {"ratunek.mnd"}},
        {"name half typed", "pla", "pla", {"ratunek.mnd"}},
        // The level file is not there: it appears only once complete.
        {"count question", "plan\r", "Ile przeszkod", {"ratunek.mnd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        ScratchDir sub;
        PtySession s(sub.path(), ProgramPath);
        std::size_t at = 0;
        ASSERT_TRUE(drawnToNameQuestion(s, at));
        s.write(c.typed);
        ASSERT_TRUE(s.waitFor(c.waitFor, at));
        s.waitQuiet();
        s.signal(SIGHUP);
        EXPECT_TRUE(s.waitEnd(3000).signalled(SIGHUP));
        EXPECT_TRUE(isRescueOf(sub.path() / "ratunek.mnd", drawnGrid()));
        EXPECT_EQ(filesIn(sub.path()), c.files);
    }
}

// Before editing starts there is nothing to rescue.
TEST_F(PtyRescue, NothingIsWrittenOutsideTheEditor) {
    const char* stages[] = {"title", "menu"};
    for (const char* stage : stages) {
        SCOPED_TRACE(stage);
        ScratchDir sub;
        PtySession s(sub.path(), ProgramPath);
        ASSERT_TRUE(s.waitFor("Nacisnij"));
        if (std::string(stage) == "menu") {
            ASSERT_TRUE(reach(s, " ", "E N U:"));
        }
        s.waitQuiet();
        for (int sig : {SIGHUP}) s.signal(sig);
        EXPECT_TRUE(s.waitEnd(3000).signalled(SIGHUP));
        EXPECT_TRUE(filesIn(sub.path()).empty());
    }
}

// After a save has closed the level file, a late hangup keeps nothing more.
TEST_F(PtyRescue, SavedLevelDisarmsTheRescue) {
    PtySession s(dir.path(), ProgramPath);
    std::size_t at = 0;
    ASSERT_TRUE(drawnToNameQuestion(s, at));
    s.write("plan\r7\r");
    ChildEnd end = s.waitEnd(3000);
    EXPECT_TRUE(end.exited(0)) << end.describe();
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"plan.mnd"});
    Bytes saved = readFile(dir.path() / "plan.mnd");
    ASSERT_EQ(saved.size(), formats::LevelFileSize);
    EXPECT_EQ(saved.back(), 7);
    EXPECT_EQ(formats::decodeLevel(saved).cells, drawnGrid().cells);
}

// The rescue file is a level like any other: menu choice 2 loads it, and
// leaving the editor saves it back under its own name.
TEST_F(PtyRescue, RescueLoadsBackThroughTheMenu) {
    {
        PtySession s(dir.path(), ProgramPath);
        ASSERT_TRUE(toEditor(s));
        ASSERT_TRUE(draw(s));
        s.signal(SIGTERM);
        ASSERT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
    }
    ASSERT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", drawnGrid()));
    testing_support::ProgramRun run;
    runScript(run, text(" 2ratunek\r") + Bytes{Escape} + text("3\r"));
    EXPECT_FALSE(run.exhausted);
    EXPECT_EQ(run.outcome.exitCode, 0);
    Bytes saved = readFile(dir.path() / "ratunek.mnd");
    ASSERT_EQ(saved.size(), formats::LevelFileSize);
    EXPECT_EQ(saved.back(), 3);
    EXPECT_EQ(formats::decodeLevel(saved).cells, drawnGrid().cells);
}

// ---- the terminal goes away, stops, resizes ----------------------------------

class PtyTerminal : public ::testing::Test {
protected:
    ScratchDir dir;
};

// The master side closed under a running editor: the program ends soon,
// without spinning on a dead terminal, and the maze is kept.
TEST_F(PtyTerminal, ClosedTerminalEndsTheProgramAndKeepsTheMaze) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(draw(s));
    s.hangUp();
    ChildEnd end = s.waitEnd(2000);
    ASSERT_FALSE(end.timedOut) << "still running 2 s after the terminal went away";
    EXPECT_FALSE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << end.describe();
    EXPECT_LT(end.cpuSeconds(), 0.5) << "the program spun after the hangup";
    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", drawnGrid()));
}

// After each of these the whole screen is sent again: legend and frame.
TEST_F(PtyTerminal, StopContinueAndWindowChangeRepaintEverything) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(draw(s));

    std::size_t at = s.outputSize();
    s.signal(SIGSTOP);
    ASSERT_TRUE(s.waitStopped());
    s.signal(SIGCONT);
    EXPECT_TRUE(s.waitFor(Legend, at)) << "no repaint after SIGCONT";
    EXPECT_TRUE(s.waitFor(frameRow(), at));
    s.waitQuiet();

    at = s.outputSize();
    s.signal(SIGWINCH);
    EXPECT_TRUE(s.waitFor(Legend, at)) << "no repaint after SIGWINCH";
    EXPECT_TRUE(s.waitFor(frameRow(), at));
    s.waitQuiet();

    // Still editing: the keys go on working after both.
    s.write("\x1b[C");
    EXPECT_TRUE(waitScreen(s, 74, 24, "[04x03]"));
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
}

// A stop request from outside (kill -TSTP) gives the terminal its modes
// back, mouse reporting off, while the program is stopped and takes it again
// on continue.  Here the program's process group has no parent in its
// session (it is orphaned), so the kernel may drop the stop: then the
// program must simply go on with the terminal in its own modes again, the
// mouse on and the screen repainted.
TEST_F(PtyTerminal, StopRequestGivesTheTerminalBackAndTakesItAgain) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(draw(s));
    ASSERT_TRUE(waitSwitches(s, {true})) << "mouse reporting not on in the editor";
    termios raw{};
    ASSERT_TRUE(s.modesNow(raw));
    std::size_t at = s.outputSize();
    s.signal(SIGTSTP);
    if (s.waitStopped(500)) {
        termios stopped{};
        ASSERT_TRUE(s.modesNow(stopped));
        EXPECT_TRUE(sameModes(stopped, s.modesBefore())) << "stopped with the terminal still raw";
        EXPECT_TRUE(waitSwitches(s, {true, false})) << "stopped with the mouse on";
        s.signal(SIGCONT);
    }
    EXPECT_TRUE(waitSwitches(s, {true, false, true})) << "the mouse not on again";
    EXPECT_TRUE(s.waitFor(Legend, at)) << "no repaint after the stop request";
    s.waitQuiet();
    termios again{};
    ASSERT_TRUE(s.modesNow(again));
    EXPECT_TRUE(sameModes(again, raw)) << "the terminal was not taken back";
    s.write("\x1b[C");
    EXPECT_TRUE(waitScreen(s, 74, 24, "[04x03]")) << "keys no longer arrive one by one";
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
    EXPECT_TRUE(waitSwitches(s, {true, false, true, false}));
}

// A window too small for the screen shows a notice; back at 80 x 25 the
// editor is painted again.
TEST_F(PtyTerminal, SmallWindowShowsTheNoticeAndFullSizeRepaints) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(draw(s));
    std::size_t at = s.outputSize();
    s.resize(60, 20);
    EXPECT_TRUE(s.waitFor("Okno terminala jest za male (60x20)", at));
    s.waitQuiet();
    at = s.outputSize();
    s.resize(80, 25);
    EXPECT_TRUE(s.waitFor(Legend, at));
    EXPECT_TRUE(s.waitFor(frameRow(), at));
    s.waitQuiet();
    VtScreen vt;
    vt.feed(s.output());
    EXPECT_TRUE(vt.outOfRange().empty()) << vt.outOfRange().front();
    EXPECT_EQ(vt.text(5, 25, 14), Legend);
    EXPECT_EQ(vt.text(2, 3, 3), Block + "o" + " ");   // wall, player; the marker stands at (4,5)
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
}

// Ending while the notice shows gives the terminal back as any end does:
// modes, cursor shown in its default shape, autowrap on.
TEST_F(PtyTerminal, EndingUnderTheSizeNoticeGivesTheTerminalBack) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    std::size_t at = s.outputSize();
    s.resize(60, 20);
    ASSERT_TRUE(s.waitFor("za male", at));
    s.waitQuiet();
    at = s.outputSize();
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
    termios after{};
    ASSERT_TRUE(s.modesNow(after));
    EXPECT_TRUE(sameModes(after, s.modesBefore())) << "terminal modes not given back";
    std::string tail = s.output().substr(at);
    for (const char* mode : {"\x1b[?25h", "\x1b[?7h", "\x1b[0 q"})
        EXPECT_NE(tail.find(mode), std::string::npos) << "not sent at the end: ESC" << (mode + 1);
}

// Keys typed while the notice shows act on nothing: back at full size the
// cursor, the maze and the screen are as before, and the editor still runs.
TEST_F(PtyTerminal, KeysUnderTheSizeNoticeChangeNothing) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    ASSERT_TRUE(draw(s));
    ASSERT_TRUE(waitScreen(s, 74, 24, "[03x03]"));
    std::size_t at = s.outputSize();
    s.resize(60, 20);
    ASSERT_TRUE(s.waitFor("za male", at));
    s.waitQuiet();
    // Moves, a kind and a placing, the code view, and ESC last, which would
    // end editing; the notice is all that shows meanwhile.
    s.write("\x1b[C\x1b[C\x1b[B5\r o\x1b");
    ASSERT_TRUE(s.drained());
    std::this_thread::sleep_for(Ms(3 * terminal::EscapeTimeoutMs));   // the lone ESC is settled
    s.waitQuiet();
    at = s.outputSize();
    s.resize(80, 25);
    ASSERT_TRUE(s.waitFor(Legend, at));
    s.waitQuiet();
    EXPECT_TRUE(waitScreen(s, 74, 24, "[03x03]")) << "the cursor moved behind the notice";
    EXPECT_EQ(s.output().find("Pod jaka nazwa", at), std::string::npos) << "editing ended behind the notice";
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", drawnGrid())) << "the maze changed behind the notice";
}

// Alt with a key that has no PC Alt code reaches the program as nothing at
// all: Alt+Space, Ctrl+Alt+A and Alt with a non-ASCII byte do not end
// editing the way ESC would, and the next key works as ever.
TEST_F(PtyTerminal, AltWithoutAPcCodeDoesNothingInTheEditor) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    std::size_t at = s.outputSize();
    s.write("\x1b ");
    ASSERT_TRUE(s.drained());
    s.write("\x1b\x01");
    ASSERT_TRUE(s.drained());
    s.write("\x1b\xc4");
    ASSERT_TRUE(s.drained());
    s.write("\x1b[C");
    EXPECT_TRUE(waitScreen(s, 74, 24, "[02x01]"));
    s.waitQuiet();
    EXPECT_EQ(s.output().find("Pod jaka nazwa", at), std::string::npos) << "Alt ended editing";
    s.signal(SIGTERM);
    EXPECT_TRUE(s.waitEnd(3000).signalled(SIGTERM));
    formats::Grid empty{};
    empty.cells.fill(formats::Empty);
    EXPECT_TRUE(isRescueOf(dir.path() / "ratunek.mnd", empty));
}

// Without a controlling terminal (a session of its own, standard input no
// terminal either): one line on standard error that names /dev/tty, nothing
// on standard output, exit code 1.
TEST_F(PtyTerminal, NoTerminalGivesOneLineAndExitCodeOne) {
    ChildOptions options;
    options.noTerminal = true;
    const ChildRun run = runChild({ProgramPath}, options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.back(), '\n') << run.err;
    EXPECT_NE(run.err.find("/dev/tty"), std::string::npos) << run.err;
}

}  // namespace
