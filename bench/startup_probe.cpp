// Start-up probe: runs each program in a pseudo-terminal of 80 x 25 and
// times from fork to the first output that holds the title screen's prompt;
// then presses a key and "0" so the program ends.  Every program is timed
// against each yardstick (the minimal terminal program the bench builds,
// linked statically and dynamically), all in turns.  Peak memory comes from
// GNU time -v when it is installed, and from the child's resource usage
// (wait4).  Then, for the first program, the delay of two keys in the
// editor: from writing an arrow to the position display showing the move,
// and from writing ESC to the save dialogue's question (ESC waits for what
// may follow it, since it also begins every escape sequence).
//
//   startup_probe RUNS PROGRAM... --against YARDSTICK...
//   startup_probe --once COMMAND [ARGUMENT...]
// The second form makes one such run of COMMAND (under valgrind, say) and
// ends with its exit status.
#include <fcntl.h>
#include <signal.h>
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
// gone or the wait ran out (false).  An empty `text` waits for any output.
bool readUntil(int fd, std::string& seen, const char* text) {
    double until = nowMs() + WaitMs;
    while (seen.find(text) == std::string::npos || (*text == '\0' && seen.empty())) {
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

// Read whatever comes until nothing has come for `quietMs`.
void drainFor(int fd, int quietMs) {
    char buf[4096];
    for (pollfd p{fd, POLLIN, 0}; poll(&p, 1, quietMs) > 0;)
        if (read(fd, buf, sizeof buf) <= 0) return;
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

// `argv` started in a new 80 x 25 pseudo-terminal, whose master side goes
// to `master`.  With a `folder`, the child runs there in a UTF-8 locale.
pid_t startInTerminal(int& master, const std::vector<const char*>& argv, const char* folder = nullptr) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        std::perror("forkpty");
        std::exit(2);
    }
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        if (folder) {
            setenv("LC_ALL", "C.UTF-8", 1);
            if (chdir(folder) != 0) _exit(126);
        }
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return pid;
}

// One run; `argv` is what the child executes.
Probe runOnce(const std::vector<const char*>& argv) {
    Probe probe;
    int master = -1;
    double start = nowMs();
    pid_t pid = startInTerminal(master, argv);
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

// The editor's key delays, one run: an arrow, then ESC; -1 when the
// screen never showed the key's effect.  The program runs in a scratch
// folder, where the save leaves its level.
struct KeyDelays {
    double arrowMs = -1, escapeMs = -1;
};

KeyDelays keyDelaysOnce(const char* path) {
    KeyDelays d;
    char folder[] = "/tmp/startup-probe-keys-XXXXXX";
    char* program = realpath(path, nullptr);   // the child runs in the folder
    if (!program || !mkdtemp(folder)) return free(program), d;
    int master = -1;
    pid_t pid = startInTerminal(master, {program, nullptr}, folder);
    // Write `bytes`, then read until the output after them holds `shows`
    // (any output at all when it is empty): the time that took.
    auto key = [&](const char* bytes, const char* shows) {
        const double start = nowMs();
        [[maybe_unused]] ssize_t w = write(master, bytes, std::strlen(bytes));
        std::string after;
        if (!readUntil(master, after, shows)) return -1.0;
        return nowMs() - start;
    };
    std::string title;
    if (readUntil(master, title, TitlePrompt) && key(" ", MenuHeading) >= 0 && key("1", "Zmiana obiektu") >= 0) {
        drainFor(master, 50);   // the rest of the editor's first screen
        d.arrowMs = key("\x1b[C", "");   // only the changed digit is sent
        drainFor(master, 50);
        d.escapeMs = key("\x1b", "Pod jaka nazwa");
        key("t\r", "Ile przeszkod");
        key("0\r", "\x01never\x01");
    }
    int status = 0;
    kill(pid, SIGKILL);   // ended by then; never left behind
    waitpid(pid, &status, 0);
    close(master);
    std::remove((std::string(folder) + "/t.mnd").c_str());
    rmdir(folder);
    free(program);
    return d;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Peak memory of one run under GNU time -v, which reports its child's own
// peak (its child is forked from the small time process, not from this
// probe); -1 when time is not installed.
long gnuTimePeakKb(const char* program) {
    if (access(GnuTime, X_OK) != 0) return -1;
    char report[] = "/tmp/startup-probe-time-XXXXXX";
    int fd = mkstemp(report);
    if (fd < 0) return -1;
    close(fd);
    runOnce({GnuTime, "-v", "-o", report, program, nullptr});
    long kb = -1;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.find("Maximum resident set size") != std::string::npos)
            kb = std::atol(line.substr(line.find(':') + 1).c_str());
    std::remove(report);
    return kb;
}

struct Subject {
    const char* path;
    std::vector<double> times;
    long maxRssKb = 0;
    int failures = 0;
};

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// One run of `argv` through the title screen and the menu: its exit status.
int once(char** argv) {
    std::vector<const char*> command;
    for (char** a = argv; *a; ++a) command.push_back(*a);
    command.push_back(nullptr);
    Probe p = runOnce(command);
    if (p.titleMs < 0) std::fprintf(stderr, "startup_probe: the title prompt never appeared\n");
    return WIFEXITED(p.status) ? WEXITSTATUS(p.status) : 128 + WTERMSIG(p.status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--once") == 0) return once(argv + 2);
    int against = 0;
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--against") == 0) against = i;
    if (argc < 5 || against < 3 || against == argc - 1) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM... --against YARDSTICK...\n"
                             "       %s --once COMMAND [ARGUMENT...]\n", argv[0], argv[0]);
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    std::vector<Subject> subjects;
    for (int i = 2; i < argc; ++i)
        if (i != against) subjects.push_back({argv[i], {}});
    const std::size_t programs = static_cast<std::size_t>(against - 2);  // the rest are yardsticks

    // Every subject as often, in turns, so a busy machine slows them alike.
    for (int i = 0; i < runs; ++i)
        for (Subject& s : subjects) {
            Probe p = runOnce({s.path, nullptr});
            if (p.titleMs < 0 || !WIFEXITED(p.status) || WEXITSTATUS(p.status) != 0) ++s.failures;
            if (p.titleMs >= 0) s.times.push_back(p.titleMs);
            s.maxRssKb = std::max(s.maxRssKb, p.maxRssKb);
        }

    std::printf("Start to title screen, %d runs each in turns; peak memory from GNU time -v (the program's own)\n"
                "and from wait4 (that also counts this probe's pages before exec)\n\n", runs);
    if (access(GnuTime, X_OK) != 0)
        std::printf("(GNU time is not installed at %s: no peak kB; install it with: sudo apt-get install time)\n\n",
                    GnuTime);
    std::printf("%-44s | %9s %9s %9s | %9s %9s\n", "program", "median ms", "min ms", "max ms", "peak kB", "wait4 kB");
    std::printf("%.*s\n", 100, std::string(100, '-').c_str());
    bool allRan = true;
    std::vector<double> medians;
    std::vector<long> peaks;
    for (Subject& s : subjects) {
        if (s.times.empty()) {
            std::printf("%-44s | the title prompt never appeared\n", s.path);
            allRan = false;
            medians.push_back(-1);
            peaks.push_back(-1);
            continue;
        }
        medians.push_back(median(s.times));
        peaks.push_back(gnuTimePeakKb(s.path));
        std::printf("%-44s | %9.3f %9.3f %9.3f | %9ld %9ld%s\n", s.path, medians.back(),
                    *std::min_element(s.times.begin(), s.times.end()), *std::max_element(s.times.begin(), s.times.end()),
                    peaks.back(), s.maxRssKb,
                    s.failures ? (" (" + std::to_string(s.failures) + " runs failed)").c_str() : "");
        allRan = allRan && s.failures == 0;
    }

    // Each program's median against each yardstick's.
    std::printf("\nStart-up, median against median of each minimal program:\n%-30s", "");
    for (std::size_t y = programs; y < subjects.size(); ++y) std::printf(" %20s", baseName(subjects[y].path).c_str());
    std::printf("\n");
    for (std::size_t p = 0; p < programs; ++p) {
        std::printf("%-30s", baseName(subjects[p].path).c_str());
        for (std::size_t y = programs; y < subjects.size(); ++y) {
            if (medians[p] > 0 && medians[y] > 0) std::printf(" %19.2fx", medians[p] / medians[y]);
            else std::printf(" %20s", "-");
        }
        std::printf("\n");
    }

    // The goals, for the first program given (the one that ships).
    if (medians[0] > 0) {
        std::printf("\nGoals (%s):\n", subjects[0].path);
        for (std::size_t y = programs; y < subjects.size(); ++y) {
            if (medians[y] <= 0) continue;
            const double x = medians[0] / medians[y];
            std::printf("  start-up <= 1.2 x %s: x%.2f  %s\n", baseName(subjects[y].path).c_str(), x,
                        x <= 1.2 ? "met" : "NOT MET");
        }
        const long peak = peaks[0] >= 0 ? peaks[0] : subjects[0].maxRssKb;
        std::printf("  peak memory < 1.5 MB (1536 kB): %ld kB  %s\n", peak, peak < 1536 ? "met" : "NOT MET");

        // Key delays of the program that ships.
        std::vector<double> arrows, escapes;
        const int keyRuns = std::min(runs, 20);
        for (int i = 0; i < keyRuns; ++i) {
            KeyDelays d = keyDelaysOnce(subjects[0].path);
            if (d.arrowMs >= 0) arrows.push_back(d.arrowMs);
            if (d.escapeMs >= 0) escapes.push_back(d.escapeMs);
        }
        std::printf("\nKey to screen in the editor, %d runs (median, min, max ms):\n", keyRuns);
        auto row = [](const char* what, std::vector<double>& v) {
            if (v.empty()) return std::printf("  %-52s never shown\n", what), void();
            std::printf("  %-52s %8.1f %8.1f %8.1f\n", what, median(v), *std::min_element(v.begin(), v.end()),
                        *std::max_element(v.begin(), v.end()));
        };
        row("an arrow key, to the position display moving", arrows);
        row("ESC, to the save dialogue's question", escapes);
        allRan = allRan && arrows.size() == static_cast<std::size_t>(keyRuns) &&
                 escapes.size() == static_cast<std::size_t>(keyRuns);
    }
    return allRan ? 0 : 1;
}
