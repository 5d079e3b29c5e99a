#include "maze/rescue.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "formats/level_format.h"
#include "maze/grid.h"
#include "runtime/new_file.h"
#include "runtime/signals_held.h"
#include "runtime/system_calls.h"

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

using Text = runtime::FixedText;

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

// Name the finished file in `folder` with the first free rescue name; a link
// never replaces an existing file.
bool nameRescue(const char* folder, runtime::NewFile& file) {
    for (int n = 0; n < MaxRescueNames; ++n) {
        char name[PATH_MAX];
        Text t{name, sizeof name};
        t.add(folder);
        addRescueName(t, n);
        int err = runtime::linkNewFile(file, name);
        if (err == 0) {
            std::memcpy(lastName, name, t.length + 1);
            return true;
        }
        if (err != EEXIST) return false;   // the folder takes no file
    }
    return false;
}

// The rescue's file while it is made: static, as a handler may be making it.
runtime::NewFile rescueFile;

// A complete copy of `bytes` in `folder`, on the disk, then named; nothing
// else is left there.
bool rescueIn(const char* folder, const std::uint8_t* bytes, std::size_t size) {
    runtime::NewFile& f = rescueFile;
    if (runtime::createNewFile(f, folder, 0666, false) != 0) return false;
    const bool whole = runtime::writeAll(f.fd, bytes, size) == 0 && runtime::syncFile(f.fd) == 0;
    const bool named = whole && nameRescue(folder, f);
    runtime::dropNewFile(f);   // the descriptor and any temporary name; the rescue keeps its own
    // The new name on the disk too.  Should that fail, the file is still
    // there, whole: it stays the rescue.
    if (named) runtime::syncFolder(folder);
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
        runtime::writeAll(STDERR_FILENO, line, t.length);
        errno = saved;
    }
}

}  // namespace maze
