// Running the built program in a real terminal: a tmux server of its own, one
// 80 x 25 window (or another height), keys sent with send-keys and the screen read back with
// capture-pane.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fixtures.h"
#include "required_tool.h"

namespace testing_support {

class TmuxSession {
public:
    // Start `program` in `dir` inside a fresh 80 x `rows` terminal.  The
    // shell around it records the terminal's modes before and after, and the
    // exit code, in files in `dir`.  `before` runs in the pane first.
    TmuxSession(const std::filesystem::path& dir, const std::string& program, const std::string& before = "",
                int rows = 25)
        : dir_(dir) {
        socket_ = "planszownik-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++);
        // The program's locale is set here, not inherited: UTF-8 unless
        // `before` exports another one.  The rescue's fallback folders are
        // the test's own folder, so no test ever leaves a file in the real
        // home or temporary folder.
        std::string script = "cd " + shellQuote(dir.string()) + " && export LC_ALL=C.UTF-8; " + before +
                             " stty -g > stty.before; HOME=" + shellQuote(dir.string()) +
                             " TMPDIR=" + shellQuote(dir.string()) + " " + program +
                             " > stdout.txt; echo $? > exit.code; stty -g > stty.after; exec sleep 600";
        run("new-session -d -x 80 -y " + std::to_string(rows) + " -s e2e " + shellQuote("sh -c " + shellQuote(script)));
        run("set-option -t e2e status off");
    }
    ~TmuxSession() { run("kill-server"); }

    void run(const std::string& args) const {
        runShell("tmux -L " + socket_ + " -f /dev/null " + args);
    }
    std::string out(const std::string& args) const {
        return runShell("tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null").out;
    }

    // Keys by tmux name (Up, Enter, Escape, ...) or literal text.
    void keys(const std::string& names) const { run("send-keys -t e2e " + names); }
    void literal(const std::string& text) const { run("send-keys -t e2e -l -- " + shellQuote(text)); }
    void hex(const std::string& bytes) const { run("send-keys -t e2e -H " + bytes); }
    // A line typed and ended with Enter.
    void line(const std::string& text) const {
        literal(text);
        keys("Enter");
    }

    std::string screen() const { return out("capture-pane -t e2e -p"); }
    std::string screenWithColours() const { return out("capture-pane -t e2e -p -e"); }
    // With the blanks at the ends of the rows kept (they may be coloured).
    std::string screenWithColoursAndBlanks() const { return out("capture-pane -t e2e -p -e -N"); }
    void resize(int columns, int rows) const {
        run("resize-window -t e2e -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }
    std::string cursor() const { return out("display-message -t e2e -p '#{cursor_x},#{cursor_y},#{cursor_flag}'"); }

    // Wait until the screen holds `text`.
    ::testing::AssertionResult waitFor(const std::string& text, int ms = 5000) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string s;
        while (std::chrono::steady_clock::now() < until) {
            s = screen();
            if (s.find(text) != std::string::npos) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionFailure() << "screen never showed '" << text << "':\n" << s;
    }

    // Wait for the program to end; its exit code, or -1 on time-out.
    int waitExit(int ms = 5000) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (std::filesystem::exists(dir_ / "stty.after")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return std::stoi(readText(dir_ / "exit.code"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    // From the title screen to the main menu.
    ::testing::AssertionResult toMenu() const {
        auto title = waitFor("Nacisnij dowolny klawisz ...");
        if (!title) return title;
        keys("Enter");
        return waitFor("M E N U:");
    }

    // Leave the editor with ESC and answer the save dialogue: the name
    // (empty when the maze has one already) and the obstacle count.
    ::testing::AssertionResult saveAs(const std::string& name, const std::string& count) const {
        keys("Escape");
        if (!name.empty()) {
            auto asked = waitFor("Pod jaka nazwa zachowac labirynt");
            if (!asked) return asked;
            line(name);
        }
        auto counted = waitFor("Ile przeszkod mozna zjesc ?? >>");
        if (!counted) return counted;
        line(count);
        return ::testing::AssertionSuccess();
    }

    // The terminal's modes after the program are those it had before.
    ::testing::AssertionResult terminalRestored() const {
        std::string before = readText(dir_ / "stty.before"), after = readText(dir_ / "stty.after");
        if (before.empty() || before != after)
            return ::testing::AssertionFailure() << "stty before: " << before << " after: " << after;
        return ::testing::AssertionSuccess();
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dir_;
    std::string socket_;
};

// The base of every test that runs the program in tmux: where tmux is not
// installed the test is skipped, and fails under PLANSZOWNIK_REQUIRE_TOOLS=1.
class TmuxTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_TOOL("tmux", "tmux"); }
};

}  // namespace testing_support
