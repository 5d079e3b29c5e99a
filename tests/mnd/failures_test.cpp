// The failures of mnd itself: a write that fails (injected with strace, or
// a full device), memory that runs out (ulimit -v) and a PNG file libpng
// refuses.  Each ends with exit code 2 and "mnd: FILE: reason", and leaves
// no output, finished or not, behind.
#include <gtest/gtest.h>

#include "mnd/output_file.h"
#include "mnd/png_encode.h"
#include "mnd_fixtures.h"
#include "scratch_dir.h"

namespace {
using namespace mnd_test;
using testing_support::ScratchDir;
using testing_support::shellQuote;

// Run `shell`, a command line in which "$MND" is the program.
ChildRun runWithMnd(const std::string& shell) { return runShell("MND=" + shellQuote(MndPath) + "; " + shell); }

// Three levels and nothing else.
std::vector<std::string> writeLevels() {
    for (const char* name : {"a.mnd", "b.mnd", "c.mnd"}) writeFile(name, levelOf(openMaze()));
    return {"a.mnd", "b.mnd", "c.mnd"};
}

struct Failure {
    const char* name;
    std::string command;  // "$MND" is the program
    std::string err;      // the last line on standard error
};
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

// The N-th write of the run fails with ENOSPC.  Small outputs go out in
// one write each as they are closed, so the second write is the second
// page of the sheet, after the first was finished.
std::string failingWrite(int n) {
    return "strace -f -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=" + std::to_string(n) + " ";
}

// Why strace cannot inject here, or empty: it is not installed, or tracing
// is refused (a container without the right to trace, a ptrace policy).
std::string straceMissing() {
    if (!testing_support::toolInstalled("strace")) return "strace not installed (strace)";
    const ChildRun probe = testing_support::runChild({"strace", "-qq", "-o", "/dev/null", "true"});
    if (probe.exitCode == 0) return "";
    const std::vector<std::string> said = lines(probe.err);
    return "strace cannot trace here: " + (said.empty() ? "exit " + std::to_string(probe.exitCode) : said.front());
}

class InjectedWriteFailure : public testing::TestWithParam<Failure> {};

TEST_P(InjectedWriteFailure, EndsWithExitTwoAMessageAndNoOutput) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's runtime makes writes of its own, so the N-th write is not mnd's";
#endif
    const std::string missing = straceMissing();
    REQUIRE_OR_SKIP(missing.empty(), missing);
    ScratchDir dir("mnd-fail");
    fs::create_directories("out");
    const std::vector<std::string> before = writeLevels();
    const ChildRun run = runWithMnd(GetParam().command);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, GetParam().err);
    std::vector<std::string> names = namesIn(dir.path());
    std::erase(names, "out");
    EXPECT_EQ(names, before);
    EXPECT_TRUE(namesIn("out").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, InjectedWriteFailure,
    testing::Values(
        Failure{"SecondPageOfASheet",
                failingWrite(2) + "\"$MND\" png --scale 1 --per-sheet 1 --sheet out/s.png a.mnd b.mnd c.mnd",
                "mnd: out/s-2.png: No space left on device\n"},
        Failure{"Preview", failingWrite(1) + "\"$MND\" png --dir out a.mnd", "mnd: out/a.png: No space left on device\n"}),
    [](const testing::TestParamInfo<Failure>& i) { return std::string(i.param.name); });

// What goes to the standard output through its buffer: a full device is a
// failure, not a quiet loss.
TEST(StandardOutputFailure, FullDeviceEndsWithExitTwo) {
    ScratchDir dir("mnd-fail");
    writeLevels();
    for (const char* command : {"check", "check --json", "show", "text"}) {
        const ChildRun run = runWithMnd(std::string("\"$MND\" ") + command + " a.mnd >/dev/full");
        EXPECT_EQ(run.exitCode, 2) << command;
        EXPECT_EQ(run.err, "mnd: -: No space left on device\n") << command;
    }
}

// ---- memory -------------------------------------------------------------------

// The smallest address-space limit, in whole MiB, under which a small sheet
// is made: a run that needs some MiB more fails under it.  -1 when there is
// none, with what the last run said in `err`.
int tightLimitMib(std::string& err) {
    for (int mib = 4; mib <= 256; ++mib) {
        const std::string limit = std::to_string(mib * 1024);
        const ChildRun run = runWithMnd("ulimit -v " + limit + "; \"$MND\" png --scale 1 --sheet small.png a.mnd");
        if (run.exitCode == 0) {
            fs::remove("small.png");
            return mib;
        }
        err = run.err;
    }
    return -1;
}

TEST(MemoryLimit, LargeImagesEndWithExitTwoAMessageAndNoOutput) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not start under an address-space limit";
#endif
    ScratchDir dir("mnd-fail");
    fs::create_directories("out");
    const std::vector<std::string> before = writeLevels();
    std::string err;
    const int mib = tightLimitMib(err);
    ASSERT_GT(mib, 0) << "mnd did not run under any limit: " << err;
    const std::string limit = "ulimit -v " + std::to_string(mib * 1024) + "; ";
    // At scale 64 a band of the sheet, and a preview, is some 6 MB.
    const Failure cases[] = {
        {"Sheet", "\"$MND\" png --scale 64 --per-sheet 2 --sheet out/s.png a.mnd b.mnd c.mnd",
         "mnd: out/s.png: Cannot allocate memory\n"},
        {"Preview", "\"$MND\" png --scale 64 --dir out a.mnd", "mnd: out/a.png: Cannot allocate memory\n"},
    };
    for (const Failure& k : cases) {
        const ChildRun run = runWithMnd(limit + k.command);
        EXPECT_EQ(run.exitCode, 2) << k.name;
        EXPECT_EQ(run.err, k.err) << k.name;
        EXPECT_TRUE(namesIn("out").empty()) << k.name;
    }
    std::vector<std::string> names = namesIn(dir.path());
    std::erase(names, "out");
    EXPECT_EQ(names, before);
}

// ---- libpng ---------------------------------------------------------------------

TEST(PngWriter, PictureLibpngRefusesIsReportedAndDropped) {
    ScratchDir dir("mnd-fail");
    mnd::OutputStream out;
    ASSERT_TRUE(out.open("tall.png", mnd::InputSet{}));
    testing::internal::CaptureStderr();
    mnd::PngWriter png(out, 16, mnd::PngRowLimit + 1);  // more rows than any reader takes
    const bool wrote = png.write(mnd::Image(16, 1, 0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(wrote);
    EXPECT_EQ(err.rfind("mnd: tall.png: PNG: ", 0), 0u) << err;
    EXPECT_GT(err.size(), std::string("mnd: tall.png: PNG: \n").size()) << "libpng's reason is missing";
    EXPECT_FALSE(png.finish());
    EXPECT_TRUE(namesIn(dir.path()).empty());  // the temporary is gone
}

}  // namespace
