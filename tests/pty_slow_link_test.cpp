// Keys over a slow, jittery link: the program in one pseudo-terminal, the
// keys typed into a second one, and between them a relay that cuts every
// write it reads into small pieces and sleeps between them, as a congested
// remote connection does.  An escape sequence whose bytes come up to 200 ms
// apart is still one key or one mouse report, never keys of its own, and a
// lone ESC is still ESC.
#include <gtest/gtest.h>
#include <pty.h>

#include <atomic>
#include <random>
#include <thread>

#include "formats/level_format.h"
#include "mouse_reports.h"
#include "pty_session.h"
#include "pty_steps.h"
#include "support.h"

using namespace testing_support;

namespace {

// A second terminal whose input goes on to `to` through a relay thread: each
// read is cut into pieces of 1..maxPiece bytes, and the relay sleeps 0..maxGap
// ms (both drawn from `seed`) between one piece and the next.
class SlowLink {
public:
    SlowLink(PtySession& to, std::size_t maxPiece, int maxGapMs, std::uint32_t seed)
        : to_(to), maxPiece_(maxPiece), maxGapMs_(maxGapMs), rng_(seed) {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        termios raw{};
        ::tcgetattr(slave_, &raw);
        ::cfmakeraw(&raw);   // bytes pass as they are
        ::tcsetattr(slave_, TCSANOW, &raw);
        relay_ = std::thread([this] { run(); });
    }
    ~SlowLink() {
        stop_ = true;
        if (relay_.joinable()) relay_.join();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    bool open() const { return relay_.joinable(); }

    // Type `keys` at the far end, in one write, as a terminal sends a key.
    void type(const std::string& keys) {
        typed_ += keys.size();
        [[maybe_unused]] ssize_t n = ::write(master_, keys.data(), keys.size());
    }
    // Wait until everything typed has gone through the relay and the
    // program has read it.
    bool through(int ms = 30000) {
        const auto until = Clock::now() + Ms(ms);
        while (relayed_ < typed_) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(Ms(5));
        }
        return to_.drained(ms);
    }
    // The longest time between two pieces of one read, as it came out.
    int longestGapMs() const { return longestGap_; }

private:
    void run() {
        char buf[4096];
        while (!stop_) {
            pollfd p{slave_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t got = ::read(slave_, buf, sizeof buf);
            if (got <= 0) continue;
            std::size_t at = 0;
            auto last = Clock::now();
            while (at < static_cast<std::size_t>(got)) {
                const std::size_t n = std::min<std::size_t>(1 + rng_() % maxPiece_, static_cast<std::size_t>(got) - at);
                if (at > 0) {
                    std::this_thread::sleep_for(Ms(rng_() % static_cast<unsigned>(maxGapMs_ + 1)));
                    const auto now = Clock::now();
                    longestGap_ = std::max(longestGap_.load(), static_cast<int>(std::chrono::duration_cast<Ms>(now - last).count()));
                }
                to_.write(std::string(buf + at, n));
                last = Clock::now();
                at += n;
                relayed_ += n;
            }
        }
    }

    PtySession& to_;
    std::size_t maxPiece_;
    int maxGapMs_;
    std::mt19937 rng_;
    int master_ = -1, slave_ = -1;
    std::thread relay_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> typed_{0}, relayed_{0};
    std::atomic<int> longestGap_{0};
};

std::string click(int column, int row) { return sgr(0, column, row, false) + sgr(0, column, row, true); }

class PtySlowLink : public ::testing::Test {
protected:
    ScratchDir dir;
};

// Arrows whose every byte comes 200 ms after the one before: each is an
// arrow, in both cursor-key modes.
TEST_F(PtySlowLink, ArrowsCutIntoBytes200MsApartStayArrows) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    SlowLink link(s, 1, 0, 1);
    ASSERT_TRUE(link.open());
    // The gap comes from the typing: one byte at a time, 200 ms apart.
    for (const std::string& key : {std::string("\x1b[C"), std::string("\x1bOC"), std::string("\x1b[B")}) {
        for (char b : key) {
            link.type(std::string(1, b));
            std::this_thread::sleep_for(Ms(200));
        }
    }
    ASSERT_TRUE(link.through());
    ASSERT_TRUE(waitScreen(s, 74, 24, "[03x02]"));
    EXPECT_EQ(s.output().find("Pod jaka nazwa"), std::string::npos) << "an ESC ended editing";
    ASSERT_TRUE(reach(s, "\x1b", "Pod jaka nazwa"));
    s.write("strzalki\r0\r");
    EXPECT_TRUE(s.waitEnd().exited(0));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"strzalki.mnd"}));
}

// ESC, 100 ms, then the rest of a click: a click (a wall where it points),
// not ESC ending editing and "[<0;10;10M" typed as the level's name.
TEST_F(PtySlowLink, AMouseReportWhoseIntroducerComesLateIsAClick) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    SlowLink link(s, 1, 0, 2);
    const std::string report = click(10, 10);
    link.type(report.substr(0, 1));
    std::this_thread::sleep_for(Ms(100));
    link.type(report.substr(1));
    ASSERT_TRUE(link.through());
    ASSERT_TRUE(s.waitQuiet(400));
    EXPECT_EQ(s.output().find("Pod jaka nazwa"), std::string::npos) << "the ESC ended editing";
    ASSERT_TRUE(reach(s, "\x1b", "Pod jaka nazwa"));
    s.write("klik\r0\r");
    ASSERT_TRUE(s.waitEnd().exited(0));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"klik.mnd"}));
    formats::Grid want = filledGrid(formats::Empty);
    want.at(10, 10) = formats::Wall;
    EXPECT_EQ(formats::decodeLevel(readFile(dir.path() / "klik.mnd")).cells, want.cells);
}

// Late reports cut into pieces with pauses: in the name line they type
// nothing, in the count question they are no text that fails as a number.
TEST_F(PtySlowLink, CutReportsTypeNothingIntoTheNameOrTheCount) {
    PtySession s(dir.path(), ProgramPath);
    std::size_t at = 0;
    ASSERT_TRUE(drawnToNameQuestion(s, at));
    SlowLink link(s, 3, 150, 3);
    link.type("ab" + click(10, 10) + "c\r");
    ASSERT_TRUE(link.through());
    ASSERT_TRUE(s.waitFor("Ile przeszkod", at));
    link.type(click(12, 4) + "5" + click(3, 3) + "\r");
    ASSERT_TRUE(link.through());
    ChildEnd end = s.waitEnd();
    EXPECT_TRUE(end.exited(0)) << end.describe();
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"abc.mnd"}));
    const Bytes saved = readFile(dir.path() / "abc.mnd");
    ASSERT_EQ(saved.size(), formats::LevelFileSize);
    EXPECT_EQ(saved.back(), 5);
    EXPECT_EQ(formats::decodeLevel(saved).cells, drawnGrid().cells);
}

// A stream of editor keys and clicks cut at random into pieces of 1..4
// bytes, up to 200 ms apart: the maze drawn is the one the same bytes draw
// when they come at once, in-process through the same decoder.
TEST_F(PtySlowLink, RandomCutsAndPausesDrawTheSameMaze) {
    const std::string keys[] = {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOB", "\x1bOC", "1", "2", "3",
                                "4",      "5",      "\r",     " ",      "x",    "\xc5\x82"};
    std::mt19937 rng(2024);
    std::string stream;
    for (int i = 0; i < 40; ++i) {
        if (rng() % 6 == 0) stream += click(2 + static_cast<int>(rng() % 78), 3 + static_cast<int>(rng() % 19));
        else stream += keys[rng() % std::size(keys)];
    }
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    SlowLink link(s, 4, 200, 5);
    link.type(stream);
    ASSERT_TRUE(link.through(60000));
    ASSERT_TRUE(s.waitQuiet(400));
    // A relay that overslept by much (a loaded machine) has made a pause
    // longer than the link this test is about: then the run shows nothing.
    if (link.longestGapMs() > 250) GTEST_SKIP() << "the relay paused " << link.longestGapMs() << " ms, not at most 200";
    EXPECT_EQ(s.output().find("Pod jaka nazwa"), std::string::npos) << "an ESC ended editing";
    ASSERT_TRUE(reach(s, "\x1b", "Pod jaka nazwa"));
    s.write("wolno\r0\r");
    ASSERT_TRUE(s.waitEnd().exited(0));

    ScratchDir inDir;
    testing_support::ProgramRun run;
    run.backend.typeUtf8(true);
    run.backend.add(text(" 1"));
    run.backend.addBytes(stream);
    runScript(run, Bytes{Escape} + text("wolno\r0\r"));
    ASSERT_EQ(run.outcome.exitCode, 0);
    EXPECT_EQ(readFile(dir.path() / "wolno.mnd"), readFile(inDir.path() / "wolno.mnd"));
}

// A lone ESC is still ESC: decided once nothing more has come for the
// escape wait, over the slow link as over a fast one.
TEST_F(PtySlowLink, ALoneEscapeStillEndsEditing) {
    PtySession s(dir.path(), ProgramPath);
    ASSERT_TRUE(toEditor(s));
    SlowLink link(s, 1, 200, 6);
    const std::size_t at = s.outputSize();
    link.type("\x1b");
    ASSERT_TRUE(link.through());
    ASSERT_TRUE(s.waitFor("Pod jaka nazwa", at));
    s.write("esc\r0\r");
    EXPECT_TRUE(s.waitEnd().exited(0));
}

}  // namespace
