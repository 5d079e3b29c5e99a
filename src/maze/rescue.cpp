#include "maze/rescue.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "formats/level_format.h"
#include "formats/number_text.h"
#include "maze/grid.h"
#include "runtime/files.h"
#include "runtime/signals_held.h"

namespace maze {

namespace {
// Everything here runs inside signal handlers too: fixed buffers, no
// allocation, only async-signal-safe calls.
constexpr int MaxRescueNames = 100;   // ratunek.mnd, ratunek1.mnd ... ratune99.mnd
constexpr std::size_t FolderMax = PATH_MAX - 32;

volatile sig_atomic_t armed = 0;
volatile sig_atomic_t tried = 0;       // a rescue was tried in this run
volatile sig_atomic_t announced = 0;   // its line on standard error is out
char lastName[PATH_MAX] = "";
// The folders a rescue may go to, in order, each empty or ending in '/'.
char homeFolder[FolderMax] = "";
char tempFolder[FolderMax] = "";

// A string builder over a fixed buffer; the text is cut where it is full.
struct Text {
    char* out;
    std::size_t size;
    std::size_t length = 0;
    void add(const char* s) {
        while (*s && length + 1 < size) out[length++] = *s++;
        out[length] = '\0';
    }
    void add(long n) {
        char digits[formats::DecimalMax + 1];
        *formats::putDecimal(digits, n) = '\0';
        add(digits);
    }
};

// "ratunek" followed by n (none for 0), cut so the name keeps 8 characters
// before ".mnd".
void addRescueName(Text& t, int n) {
    const int keep = n >= 10 ? 6 : 7;
    char stem[8] = "ratunek";
    stem[keep] = '\0';
    t.add(stem);
    if (n > 0) t.add(static_cast<long>(n));
    t.add(formats::LevelExtension);
}

// Keep `folder` (absolute, made to end in '/') as a fallback.
void keepFolder(char* into, const char* folder) {
    into[0] = '\0';
    if (!folder || folder[0] != '/' || std::strlen(folder) + 2 > FolderMax) return;
    Text t{into, FolderMax};
    t.add(folder);
    if (into[t.length - 1] != '/') t.add("/");
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A complete copy of `bytes` in `folder` under no name yet: an unnamed file
// (its /proc path in `from`), or a named temporary one (its name in `temp`).
int writeUnnamed(const char* folder, const std::uint8_t* bytes, std::size_t size, char* from, char* temp) {
    from[0] = temp[0] = '\0';
    const char* dir = folder[0] ? folder : ".";
    int fd = runtime::aboveStandardStreams(::open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd >= 0) {
        Text p{from, 40};
        p.add("/proc/self/fd/");
        p.add(static_cast<long>(fd));
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        Text t{temp, PATH_MAX};
        t.add(folder);
        t.add(".ratunek-");
        t.add(static_cast<long>(::getpid()));
        fd = runtime::aboveStandardStreams(::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    }
    if (fd < 0) return -1;
    if (!writeAll(fd, bytes, size) || ::fsync(fd) != 0) {
        ::close(fd);
        if (temp[0]) ::unlink(temp);
        return -1;
    }
    return fd;
}

// Name the finished file in `folder` with the first free rescue name; a link
// never replaces an existing file.
bool nameRescue(const char* folder, int fd, const char* from, const char* temp) {
    for (int n = 0; n < MaxRescueNames; ++n) {
        char name[PATH_MAX];
        Text t{name, sizeof name};
        t.add(folder);
        addRescueName(t, n);
        int r = temp[0] ? ::link(temp, name) : ::linkat(AT_FDCWD, from, AT_FDCWD, name, AT_SYMLINK_FOLLOW);
        if (r != 0 && !temp[0] && errno != EEXIST) r = ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH);
        if (r == 0) {
            std::memcpy(lastName, name, t.length + 1);
            return true;
        }
        if (errno != EEXIST) return false;   // the folder takes no file
    }
    return false;
}

bool rescueIn(const char* folder, const std::uint8_t* bytes, std::size_t size) {
    char from[40], temp[PATH_MAX];
    int fd = writeUnnamed(folder, bytes, size, from, temp);
    if (fd < 0) return false;
    bool named = nameRescue(folder, fd, from, temp);
    if (temp[0]) ::unlink(temp);
    ::close(fd);
    return named;
}
}  // namespace

void armRescue(bool on) { armed = on ? 1 : 0; }
bool rescueArmed() { return armed != 0; }

void prepareRescue() {
    tried = 0;
    announced = 0;
    lastName[0] = '\0';
    // The home folder as the environment names it; without one the rescue
    // goes on to the temporary folder.
    keepFolder(homeFolder, std::getenv("HOME"));
    const char* temp = std::getenv("TMPDIR");
    keepFolder(tempFolder, temp && temp[0] == '/' ? temp : "/tmp");
}

bool writeRescueFile() {
    // Nothing interrupts a rescue half-way: a signal that arrives meanwhile
    // is handled once the file is complete, and finds it written.
    runtime::SignalsHeld held;
    int saved = errno;
    if (!tried) {
        tried = 1;
        // The level file with obstacle count 0, on the stack: no allocation.
        std::array<std::uint8_t, formats::LevelFileSize> bytes;
        formats::encodeLevel(MazeGrid, 0, bytes);
        const char* folders[] = {"", homeFolder, tempFolder};
        for (const char* folder : folders) {
            if (folder != folders[0] && folder[0] == '\0') continue;
            if (rescueIn(folder, bytes.data(), bytes.size())) break;
        }
    }
    errno = saved;
    return lastName[0] != '\0';
}

void announceRescue() {
    runtime::SignalsHeld held;   // the line is written once, whole
    if (tried && !announced) {
        announced = 1;
        char line[PATH_MAX + 96];
        Text t{line, sizeof line};
        if (lastName[0]) {
            t.add("planszownik: labirynt zachowany w pliku ");
            t.add(lastName);
        } else {
            t.add("planszownik: nie udalo sie zachowac labiryntu (zaden folder nie przyjal pliku)");
        }
        t.add("\n");
        int saved = errno;
        writeAll(STDERR_FILENO, reinterpret_cast<const std::uint8_t*>(line), t.length);
        errno = saved;
    }
}

}  // namespace maze
