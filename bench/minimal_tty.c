/* The start-up yardstick: the least a full-screen program on the terminal
 * does.  It opens /dev/tty, puts it in raw mode, writes one screen (the same
 * take-over and title text the editor's first frame carries), waits for a
 * key, shows a one-line menu, waits for another key, gives the terminal back
 * and ends.  The start-up probe times it and the editor side by side. */
#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static const char Title[] =
    "\x1b[?7l\x1b[0;40m\x1b[H\x1b[2J\x1b[?25l"
    "\x1b[30G\x1b[37mPlanszownik v 1.0\x1b[3;20HEdytor plansz - wersja dla terminala\n\n\r"
    "Planszownik to program do tworzenia wlasnych labiryntow do gry Meandrion"
    "\x1b[23;50HNacisnij dowolny klawisz ...";
static const char Menu[] = "\x1b[H\x1b[2J\x1b[93mM E N U:";
static const char Restore[] = "\x1b[0m\x1b[?7h\x1b[?25h\r\n";

int main(void) {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 1;
    struct termios saved, raw;
    if (tcgetattr(fd, &saved) != 0) return 1;
    raw = saved;
    cfmakeraw(&raw);
    if (tcsetattr(fd, TCSAFLUSH, &raw) != 0) return 1;
    char key;
    int ok = write(fd, Title, sizeof Title - 1) == (ssize_t)(sizeof Title - 1);
    ok = ok && read(fd, &key, 1) == 1;
    ok = ok && write(fd, Menu, sizeof Menu - 1) == (ssize_t)(sizeof Menu - 1);
    ok = ok && read(fd, &key, 1) == 1;
    ok = ok && write(fd, Restore, sizeof Restore - 1) == (ssize_t)(sizeof Restore - 1);
    tcsetattr(fd, TCSADRAIN, &saved);
    close(fd);
    return ok ? 0 : 1;
}
