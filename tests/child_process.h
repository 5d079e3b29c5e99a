// Programs the tests start as child processes (the built programs, the
// image tools, tmux, shell command lines): one routine, runChild, that
// starts one with its standard streams captured and waits for its end.
#pragma once
#include <poll.h>
#include <pty.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// How a child program ran.
struct ChildRun {
    int exitCode = -1;   // 128 + the signal where a signal ended it; 127: no such program; -1: no child made
    std::string out;     // its standard output (on a terminal: all the terminal was sent, CR LF as it gives it back)
    std::string err;     // its standard error (empty on a terminal, where it goes with the output)
};

struct ChildOptions {
    std::string input;                      // its standard input, small enough to fit a pipe (on a terminal: typed there, and echoed)
    std::vector<std::string> environment;   // "NAME=value" set, "NAME" removed, in this order
    bool onTerminal = false;                // every standard stream on a new pseudo-terminal, its controlling terminal
    bool noTerminal = false;                // a session of its own, with no controlling terminal
    int seconds = 60;                       // a child still running after this is killed (SIGKILL)
};

namespace detail {

// Read `fds` until each has ended, or the deadline has passed (false then,
// also for a child that never stops writing), and close them.
inline bool drain(std::vector<int> fds, std::vector<std::string*> sinks,
                  std::chrono::steady_clock::time_point deadline) {
    std::size_t open = fds.size();
    while (open > 0) {
        std::vector<pollfd> ready;
        for (int fd : fds) ready.push_back({fd, POLLIN, 0});
        const int n = ::poll(ready.data(), ready.size(), 100);
        if (std::chrono::steady_clock::now() >= deadline) {
            for (int fd : fds)
                if (fd >= 0) ::close(fd);
            return false;
        }
        if (n <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0 || !(ready[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t got = ::read(fds[i], buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(got));
                continue;
            }
            ::close(fds[i]);   // the end (EIO on a terminal once the child has closed it)
            fds[i] = -1;
            --open;
        }
    }
    return true;
}

// The environment the child gets: ours with `changes` made.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.size() > name.size()) env.push_back(change);
    }
    return env;
}

// Pointers for exec, ending in a null pointer.
inline std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// In the child (between fork and exec, so only calls that are safe there):
// the session, then the program.
[[noreturn]] inline void startInChild(char* const* argv, char* const* envp, bool noTerminal) {
    if (noTerminal) ::setsid();
    ::execvpe(argv[0], argv, envp);
    ::_exit(127);
}

// Write `bytes` to the child's input with SIGPIPE held back on this thread:
// a child that ended or closed its input before reading all of it makes the
// write fail (EPIPE: the child's own business, no failure here) instead of
// ending the test program.  False on any other failure.
inline bool writeInput(int fd, const std::string& bytes) {
    sigset_t pipeSignal, before, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    bool ok = true;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote >= 0) done += static_cast<std::size_t>(wrote);
        else if (errno != EINTR) {
            ok = errno == EPIPE;
            break;
        }
    }
    // The SIGPIPE a write raised, taken before the signal is let through.
    const timespec none{0, 0};
    if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1 && !sigismember(&before, SIGPIPE))
        ::sigtimedwait(&pipeSignal, nullptr, &none);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

// Wait for the child's end, killing it (SIGKILL) at once when `killNow`, or
// once the deadline has passed (a child that closed its streams but runs
// on); its exit code as ChildRun gives it.
inline int reap(pid_t pid, bool killNow, std::chrono::steady_clock::time_point deadline) {
    if (killNow) ::kill(pid, SIGKILL);
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) break;
        if (got < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) ::kill(pid, SIGKILL);
        ::usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace detail

// Run `argv` (the program found on PATH where it has no '/') in the current
// folder and wait for its end.
inline ChildRun runChild(const std::vector<std::string>& argv, const ChildOptions& o = {}) {
    ChildRun run;
    const std::vector<std::string> environment = detail::environmentWith(o.environment);
    const std::vector<char*> cargv = detail::pointersTo(argv), envp = detail::pointersTo(environment);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    int terminal = -1;
    pid_t pid = -1;
    if (o.onTerminal) {
        pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) detail::startInChild(cargv.data(), envp.data(), o.noTerminal);
        if (pid < 0) return run;
    } else {
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                if (fd >= 0) ::close(fd);   // those made before the one that failed
            return run;
        }
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
            detail::startInChild(cargv.data(), envp.data(), o.noTerminal);
        }
        for (int fd : {in[0], out[1], err[1]}) ::close(fd);
        if (pid < 0) {
            for (int fd : {in[1], out[0], err[0]}) ::close(fd);
            return run;
        }
    }
    // The input fits the pipe (or the terminal's buffer), so writing it
    // first cannot block against a child that is writing.
    const int inputFd = o.onTerminal ? terminal : in[1];
    if (!o.input.empty() && !detail::writeInput(inputFd, o.input)) run.err = "write to stdin failed";
    if (!o.onTerminal) ::close(in[1]);
    const bool ended = o.onTerminal ? detail::drain({terminal}, {&run.out}, deadline)
                                    : detail::drain({out[0], err[0]}, {&run.out, &run.err}, deadline);
    run.exitCode = detail::reap(pid, !ended, deadline);
    return run;
}

// A shell command line, run by /bin/sh.
inline ChildRun runShell(const std::string& command, const ChildOptions& o = {}) {
    return runChild({"/bin/sh", "-c", command}, o);
}

}  // namespace testing_support
