// The routine the tests start child programs with: however a child behaves,
// it comes back, by the child's deadline at the latest, and takes the test
// program down with it never.
#include "child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

using testing_support::ChildOptions;
using testing_support::runShell;

namespace {

// Each child runs on well past its one-second deadline (about ten seconds
// without it): the deadline, and nothing else, ends it.
TEST(RunChild, KillsAChildThatOutlivesItsDeadline) {
    const struct {
        const char* what;
        std::string command;
    } cases[] = {
        // Output every 10 ms: the streams are never quiet for long.
        {"writing without pause", "i=0; while [ $i -lt 1000 ]; do echo x; sleep 0.01; i=$((i+1)); done"},
        // Its streams end at once, the child does not.
        {"its streams closed", "exec >&- 2>&-; exec sleep 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChildOptions o;
        o.seconds = 1;
        EXPECT_EQ(runShell(c.command, o).exitCode, 128 + SIGKILL);
    }
}

// A child that closes its input with most of it unread: the rest is not
// written, quietly, and no SIGPIPE ends the test program.
TEST(RunChild, InputLeftUnreadIsNoFailure) {
    ChildOptions o;
    o.input = std::string(1 << 20, 'x');   // more than a pipe holds: the write waits for the child
    const auto run = runShell("exec <&-; echo closed; exit 3", o);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "closed\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
