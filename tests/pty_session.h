// Running the built program in a pseudo-terminal of its own: bytes written to
// the master as if typed, everything the program sends read back by a reader
// thread, signals sent to the child, and its end waited for with a deadline
// (kill -9 when it passes, so a test never hangs).  The parent keeps a slave
// descriptor open, so the terminal's modes can be read before and after.
// What the output paints is read back with VtScreen (vt_screen.h).
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// How a child ended.
struct ChildEnd {
    bool timedOut = false;   // it had to be killed with SIGKILL
    int status = 0;          // as waitpid gives it
    rusage usage{};          // its CPU time
    bool signalled(int sig) const { return !timedOut && WIFSIGNALED(status) && WTERMSIG(status) == sig; }
    bool exited(int code) const { return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == code; }
    double cpuSeconds() const {
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    std::string describe() const {
        if (timedOut) return "timed out (killed)";
        if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
        if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
        if (WIFSTOPPED(status)) return "stopped by " + std::to_string(WSTOPSIG(status));
        return "status " + std::to_string(status);
    }
};

inline bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Where a standard stream of the program goes.
enum class StreamTo { Terminal, File, Closed };

struct PtyOptions {
    int columns = 80, rows = 25;
    StreamTo in = StreamTo::Terminal;   // standard input
    std::string inFile;                 // with StreamTo::File: read from this file
    StreamTo out = StreamTo::File;      // standard output: stdout.txt unless told
    // Resource limits set before the program starts (RLIMIT_NOFILE and the
    // like, soft and hard).
    std::vector<std::pair<int, rlim_t>> limits;
    // The program's current folder, when not the session's own folder.
    std::filesystem::path workDir;
    // Run the program behind a session leader of its own, as a shell in a
    // terminal window does: the program is the terminal's foreground
    // process group, not the session leader.  When the terminal goes away
    // the leader gets the hangup and dies, and only then does the program
    // get its SIGHUP, after it may already have met the end of its input.
    bool behindLeader = false;
    // The locale variables the program gets, each "NAME=value"; the test's
    // own LANG and LC_* are left out.
    std::vector<std::string> locale{"LC_ALL=C.UTF-8"};
};

class PtySession {
public:
    // Start `program` with `dir` as its current directory in a fresh
    // columns x rows terminal.  Standard input is the terminal; standard
    // output and error go to stdout.txt and stderr.txt in `dir`.
    PtySession(const std::filesystem::path& dir, const std::string& program, int columns = 80, int rows = 25)
        : PtySession(dir, program, sized(columns, rows)) {}
    // The same with the standard streams and limits as `options` says.
    PtySession(const std::filesystem::path& dir, const std::string& program, const PtyOptions& options)
        : dir_(dir) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(options.columns);
        ws.ws_row = static_cast<unsigned short>(options.rows);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
        ::tcgetattr(slave_, &before_);
        std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
        // The child's environment, built before the fork: this one with the
        // locale of the options (UTF-8 unless told), whatever the locale
        // the tests run in, and with the rescue's fallback folders (home
        // and temporary) in the test's own folder, so no test leaves files
        // in the real ones.
        std::vector<std::string> env{"HOME=" + dir.string(), "TMPDIR=" + dir.string()};
        env.insert(env.end(), options.locale.begin(), options.locale.end());
        for (char** e = environ; *e; ++e) {
            std::string_view v(*e);
            if (v.substr(0, 3) != "LC_" && v.substr(0, 5) != "LANG=" && v.substr(0, 5) != "HOME=" &&
                v.substr(0, 7) != "TMPDIR=")
                env.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string inFile = options.inFile;
        const std::string workDir = options.workDir.empty() ? dir.string() : options.workDir.string();
        // Behind a leader, the program is reparented to this process when
        // the leader ends; the leader hands its pid over.
        int relay[2] = {-1, -1};
        if (options.behindLeader) {
            ::prctl(PR_SET_CHILD_SUBREAPER, 1);
            if (::pipe2(relay, O_CLOEXEC) != 0) return;
        }
        pid_ = ::fork();
        if (pid_ == 0 && options.behindLeader) {
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            pid_t program = ::fork();
            if (program != 0) {
                // The leader: hands the program's pid over and waits for
                // its end without taking it (the program is then handed to
                // this process, which waits for it as for any child); a
                // hangup ends the leader.  It must not keep the master side
                // open (it never execs).
                ::close(master_);
                ::signal(SIGHUP, SIG_DFL);
                sigset_t none;
                sigemptyset(&none);
                ::sigprocmask(SIG_SETMASK, &none, nullptr);
                [[maybe_unused]] ssize_t w = ::write(relay[1], &program, sizeof program);
                siginfo_t info{};
                while (::waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
                }
                ::_exit(0);
            }
            // The program: a process group of its own in the foreground.
            ::setpgid(0, 0);
            sigset_t ttou;
            sigemptyset(&ttou);
            sigaddset(&ttou, SIGTTOU);
            ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
            ::tcsetpgrp(slave_, ::getpid());
        }
        if (pid_ == 0) {
            // Child: only async-signal-safe calls until exec.
            if (!options.behindLeader) {
                ::setsid();
                ::ioctl(slave_, TIOCSCTTY, 0);   // the pty becomes its controlling terminal
            }
            int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (options.in == StreamTo::File) {
                int i = ::open(inFile.c_str(), O_RDONLY);
                ::dup2(i, 0);
                ::close(i);
            } else {
                ::dup2(slave_, 0);
            }
            ::dup2(options.out == StreamTo::Terminal ? slave_ : o, 1);
            ::dup2(e, 2);
            ::close(o);
            ::close(e);
            if (options.in == StreamTo::Closed) ::close(0);
            if (options.out == StreamTo::Closed) ::close(1);
            // Nothing but the three standard streams, as from a shell: the
            // test runner's own descriptors (its log, pipes) stay behind.
            ::close_range(3, ~0U, 0);
            rlimit noCore{0, 0};             // a crash leaves no core file behind
            ::setrlimit(RLIMIT_CORE, &noCore);
            for (const auto& [resource, value] : options.limits) {
                rlimit limit{value, value};
                ::setrlimit(resource, &limit);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (::chdir(workDir.c_str()) != 0) ::_exit(126);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execve(program.c_str(), argv, envp.data());
            ::_exit(127);
        }
        if (options.behindLeader) {
            leader_ = pid_;
            ::close(relay[1]);
            pid_ = -1;
            if (leader_ > 0 && ::read(relay[0], &pid_, sizeof pid_) != static_cast<ssize_t>(sizeof pid_)) pid_ = -1;
            ::close(relay[0]);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        reader_ = std::thread([this] { readLoop(); });
    }
    ~PtySession() {
        if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
        if (leader_ > 0) {
            ::kill(leader_, SIGKILL);
            reapLeader(0);
        }
        if (pid_ > 0 && !reaped_) ::waitpid(pid_, nullptr, 0);   // ours once the leader is gone
        stopReader();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const termios& modesBefore() const { return before_; }
    bool modesNow(termios& t) const { return ::tcgetattr(slave_, &t) == 0; }
    const std::filesystem::path& dir() const { return dir_; }

    // ---- input ------------------------------------------------------------

    // Write all of `bytes` (within `ms`).  With `whole` the bytes go in at
    // once only when the terminal's input queue has room for all of them,
    // so an escape sequence is never split by a full queue.
    bool write(const std::string& bytes, int ms = 10000, bool whole = false) {
        auto until = Clock::now() + Ms(ms);
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (Clock::now() > until) return false;
            if (whole && !roomFor(bytes.size() - done)) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
        return true;
    }
    // Bytes typed but not yet read by the program.
    int pendingInput() const {
        int n = 0;
        ::ioctl(slave_, FIONREAD, &n);
        return n;
    }
    // Wait until the program has read everything typed so far.
    bool drained(int ms = 10000) const {
        auto until = Clock::now() + Ms(ms);
        while (pendingInput() > 0) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(Ms(1));
        }
        return true;
    }

    // ---- output -----------------------------------------------------------

    std::string output() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    std::size_t outputSize() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_.size();
    }
    // Wait until the output from offset `from` on holds `text`.
    bool waitFor(const std::string& text, std::size_t from = 0, int ms = 5000) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, Ms(ms), [&] {
            return output_.size() > from && output_.find(text, from) != std::string::npos;
        });
    }
    // Wait until nothing new has come for `quietMs` (at most `ms` in all).
    bool waitQuiet(int quietMs = 80, int ms = 5000) const {
        auto until = Clock::now() + Ms(ms);
        std::size_t last = outputSize();
        auto since = Clock::now();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(Ms(5));
            std::size_t now = outputSize();
            if (now != last) {
                last = now;
                since = Clock::now();
            } else if (Clock::now() - since >= Ms(quietMs)) {
                return true;
            }
        }
        return false;
    }

    // ---- the child --------------------------------------------------------

    bool signal(int sig) const { return ::kill(pid_, sig) == 0; }
    // Change the window size (the kernel tells the program with SIGWINCH).
    void resize(int columns, int rows) const {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }
    // The terminal goes away: the master side is closed.
    void hangUp() {
        stopReader();
        ::close(master_);
        master_ = -1;
    }
    // Wait for the child to end; after `ms` it is killed with SIGKILL.
    ChildEnd waitEnd(int ms = 5000) {
        ChildEnd end;
        auto until = Clock::now() + Ms(ms);
        for (;;) {
            pid_t r = ::wait4(pid_, &end.status, WNOHANG, &end.usage);
            if (r == pid_) break;
            if (leader_ > 0) reapLeader(WNOHANG);   // once it has ended, the program is ours
            if (Clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::wait4(pid_, &end.status, 0, &end.usage);
                end.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(Ms(2));
        }
        reaped_ = true;
        // Let the reader take the last bytes the program sent.
        std::this_thread::sleep_for(Ms(30));
        return end;
    }
    // Wait up to `ms` for the child to stop; true when it did.
    bool waitStopped(int ms = 2000) const {
        auto until = Clock::now() + Ms(ms);
        while (Clock::now() < until) {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG | WUNTRACED) == pid_ && WIFSTOPPED(st)) return true;
            std::this_thread::sleep_for(Ms(2));
        }
        return false;
    }

private:
    void reapLeader(int options) {
        if (::waitpid(leader_, nullptr, options) == leader_) leader_ = -1;
    }
    static PtyOptions sized(int columns, int rows) {
        PtyOptions o;
        o.columns = columns;
        o.rows = rows;
        return o;
    }
    bool roomFor(std::size_t n) const { return static_cast<std::size_t>(pendingInput()) + n <= 3800; }

    void readLoop() {
        char buf[65536];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            int r = ::poll(&p, 1, 20);
            if (r <= 0) continue;
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                output_.append(buf, static_cast<std::size_t>(n));
                changed_.notify_all();
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            } else {
                // EIO: no process holds the slave open but us; keep polling
                // lightly until told to stop.
                std::this_thread::sleep_for(Ms(5));
            }
        }
    }
    void stopReader() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
    }

    std::filesystem::path dir_;
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    pid_t leader_ = -1;   // the session leader in front of the program, if any
    termios before_{};
    std::thread reader_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string output_;
};

// Type `keys`, wait until the output after them holds `text`, then until the
// program has drawn all it will (nothing new for `quietMs`).
inline ::testing::AssertionResult reach(PtySession& s, const std::string& keys, const std::string& text,
                                        int quietMs = 60) {
    std::size_t at = s.outputSize();
    if (!s.write(keys)) return ::testing::AssertionFailure() << "could not type";
    if (!s.waitFor(text, at)) return ::testing::AssertionFailure() << "'" << text << "' never came";
    s.waitQuiet(quietMs);
    return ::testing::AssertionSuccess();
}

// From the start through the title screen to the main menu.
inline ::testing::AssertionResult toMenu(PtySession& s) {
    if (!s.started()) return ::testing::AssertionFailure() << "no pseudo-terminal";
    if (!s.waitFor("Nacisnij")) return ::testing::AssertionFailure() << "no title screen";
    return reach(s, " ", "E N U:");
}

}  // namespace testing_support
