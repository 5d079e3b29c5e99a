// Start-up probe: runs the program in a pseudo-terminal of 80 x 25 and
// times from fork to the first output that holds the title screen's prompt;
// then presses a key and "0" so the program ends.  Peak memory comes from
// the child's resource usage (wait4), and once more from GNU time -v when
// it is installed.
//
//   startup_probe PROGRAM [RUNS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* TitlePrompt = "Nacisnij dowolny klawisz";
constexpr const char* MenuHeading = "M E N U";
constexpr const char* GnuTime = "/usr/bin/time";
constexpr int WaitMs = 5000;   // longest wait for any expected output

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Read the pty until `text` has appeared in `seen` (true) or the child is
// gone or the wait ran out (false).
bool readUntil(int fd, std::string& seen, const char* text) {
    double until = nowMs() + WaitMs;
    while (seen.find(text) == std::string::npos) {
        int left = static_cast<int>(until - nowMs());
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;   // EIO: the child closed the terminal
        seen.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

void drain(int fd) {
    std::string ignored;
    readUntil(fd, ignored, "\x01never\x01");
}

struct Probe {
    double titleMs = -1;    // fork to title prompt; -1: never seen
    long maxRssKb = 0;      // child's peak resident set
    int status = 0;
};

// One run; `argv` is what the child executes.
Probe runOnce(const std::vector<const char*>& argv) {
    Probe probe;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    double start = nowMs();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        std::perror("forkpty");
        std::exit(2);
    }
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    std::string seen;
    if (readUntil(master, seen, TitlePrompt)) probe.titleMs = nowMs() - start;
    // Any key leaves the title screen; "0" in the menu ends the program.
    [[maybe_unused]] ssize_t w = write(master, " ", 1);
    if (readUntil(master, seen, MenuHeading)) w = write(master, "0", 1);
    drain(master);
    rusage ru{};
    wait4(pid, &probe.status, 0, &ru);
    probe.maxRssKb = ru.ru_maxrss;
    close(master);
    return probe;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [RUNS]\n", argv[0]);
        return 2;
    }
    const char* program = argv[1];
    int runs = argc > 2 ? std::atoi(argv[2]) : 50;

    std::vector<double> times;
    long maxRss = 0;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        Probe p = runOnce({program, nullptr});
        if (p.titleMs < 0 || !WIFEXITED(p.status) || WEXITSTATUS(p.status) != 0) ++failures;
        if (p.titleMs >= 0) times.push_back(p.titleMs);
        maxRss = std::max(maxRss, p.maxRssKb);
    }
    if (times.empty()) {
        std::printf("start-up: the title prompt never appeared\n");
        return 1;
    }
    std::printf("Start to title screen over %d runs: median %.3f ms, min %.3f ms, max %.3f ms%s\n", runs,
                median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()),
                failures ? (" (" + std::to_string(failures) + " runs failed)").c_str() : "");
    std::printf("  goal < 5 ms: %s\n", median(times) < 5 ? "met" : "NOT MET");
    std::printf("Peak memory (wait4 ru_maxrss, largest of the runs): %ld kB\n", maxRss);

    // The same run once more under GNU time -v, which reports the program's
    // own peak (time's rusage is that of its child).
    long gnuRss = -1;
    if (access(GnuTime, X_OK) == 0) {
        char report[] = "/tmp/startup-probe-time-XXXXXX";
        int fd = mkstemp(report);
        if (fd >= 0) close(fd);
        runOnce({GnuTime, "-v", "-o", report, program, nullptr});
        std::ifstream in(report);
        for (std::string line; std::getline(in, line);)
            if (line.find("Maximum resident set size") != std::string::npos) {
                std::printf("Peak memory (%s -v):%s kB\n", GnuTime, line.substr(line.find(':') + 1).c_str());
                gnuRss = std::atol(line.substr(line.find(':') + 1).c_str());
            }
        std::remove(report);
    } else {
        std::printf("Peak memory: %s is not installed; the wait4 figure above stands in for it\n", GnuTime);
    }
    long rss = gnuRss >= 0 ? gnuRss : maxRss;
    std::printf("  goal < 4 MB (4096 kB): %ld kB %s\n", rss, rss < 4096 ? "met" : "NOT MET");
    return failures ? 1 : 0;
}
