#include "maze/rescue.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "maze/grid.h"
#include "formats/level_format.h"

namespace maze {

namespace {
volatile sig_atomic_t armed = 0;

// "ratunek" followed by n (none for 0), cut so the name keeps 8 characters
// before ".mnd".  No allocation: this runs inside signal handlers.
void rescueName(int n, char* out) {
    const char base[] = "ratunek";
    char digits[4] = "";
    int d = 0;
    if (n > 0) {
        if (n >= 10) digits[d++] = static_cast<char>('0' + n / 10);
        digits[d++] = static_cast<char>('0' + n % 10);
    }
    int keep = 8 - d;
    if (keep > 7) keep = 7;
    int i = 0;
    for (; i < keep; ++i) out[i] = base[i];
    for (int j = 0; j < d; ++j) out[i++] = digits[j];
    std::memcpy(out + i, ".mnd", 5);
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
}  // namespace

void armRescue(bool on) { armed = on ? 1 : 0; }
bool rescueArmed() { return armed != 0; }

bool writeRescueFile() {
    int saved = errno;
    // The level file with obstacle count 0, on the stack: no allocation.
    std::array<std::uint8_t, LevelFileSize> bytes;
    encodeLevel(MazeGrid, 0, bytes);
    bool done = false;
    for (int n = 0; n < 100 && !done; ++n) {
        char name[16];
        rescueName(n, name);
        int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;   // the folder refuses new files: nothing more to try
        }
        done = writeAll(fd, bytes.data(), bytes.size());
        if (::close(fd) != 0) done = false;
        if (!done) ::unlink(name);
    }
    errno = saved;
    return done;
}

}  // namespace maze
