#include "runtime/new_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/signals_held.h"
#include "runtime/system_calls.h"

namespace runtime {

namespace {
constexpr int NameAttempts = 100;   // free temporary names tried in one folder

// The unfinished files discardUnfinishedFile drops, newest first; changed
// only with signals held, so a handler always finds the list whole.
NewFile* unfinishedFiles = nullptr;

void track(NewFile& f) {
    SignalsHeld held;
    f.nextUnfinished = unfinishedFiles;
    unfinishedFiles = &f;
    f.unfinished = true;
}

void untrack(NewFile& f) {
    if (!f.unfinished) return;
    SignalsHeld held;
    for (NewFile** at = &unfinishedFiles; *at; at = &(*at)->nextUnfinished)
        if (*at == &f) {
            *at = f.nextUnfinished;
            break;
        }
    f.unfinished = false;
    f.nextUnfinished = nullptr;
}

// Numbers the temporary names of this process.
std::atomic<long> serial{0};

const char* folderPath(const NewFile& f) { return f.folder[0] ? f.folder : "."; }

// "/proc/self/fd/N": the name through which an unnamed file can be linked.
void procPath(int fd, char (&out)[40]) {
    FixedText t(out, sizeof out);
    t.add("/proc/self/fd/");
    t.add(static_cast<long>(fd));
}

// The hidden temporary name try `attempt` in `folder`, into `out`.
void temporaryName(const char* folder, int attempt, char (&out)[PATH_MAX]) {
    FixedText t(out, sizeof out);
    t.add(folder);
    t.add(".planszownik-");
    t.add(static_cast<long>(::getpid()));
    t.add("-");
    t.add(static_cast<long>(++serial));
    t.add("-");
    t.add(static_cast<long>(attempt));
}

// Errors by which a folder says it takes no unnamed file at all (older
// kernels and some file systems), as opposed to refusing files.
bool noUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// An unnamed file that can be given a name later: through /proc/self/fd,
// or by descriptor, which only a privileged process may do.
int openUnnamed(NewFile& f, mode_t mode) {
    int fd = openFile(folderPath(f), O_TMPFILE | O_WRONLY, mode);
    if (fd < 0) return -1;
    char proc[40];
    procPath(fd, proc);
    if (::access(proc, F_OK) != 0 && ::geteuid() != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

// Give the unnamed file `fd` the name `name` too: 0 or the error number.
int linkUnnamed(int fd, const char* name) {
    char proc[40];
    procPath(fd, proc);
    if (retryInterrupted([&] { return ::linkat(AT_FDCWD, proc, AT_FDCWD, name, AT_SYMLINK_FOLLOW); }) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    // No /proc: by descriptor (privileged).
    return retryInterrupted([&] { return ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH); }) == 0 ? 0 : errno;
}

int openNamed(NewFile& f, mode_t mode) {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        temporaryName(f.folder, attempt, f.temporary);
        int fd = openFile(f.temporary, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}
}  // namespace

int createNewFile(NewFile& f, const char* folder, mode_t mode, bool tracked) {
    FixedText(f.folder, sizeof f.folder).add(folder);
    f.temporary[0] = '\0';
    // From the open to the note nothing may end the program: a file made
    // but not noted would stay behind.
    SignalsHeld held;
    f.fd = openUnnamed(f, mode);
    if (f.fd < 0 && noUnnamedFiles(errno)) f.fd = openNamed(f, mode);
    if (f.fd < 0) {
        f.temporary[0] = '\0';
        return errno;
    }
    if (tracked) track(f);
    return 0;
}

int linkNewFile(NewFile& f, const char* name) {
    if (f.temporary[0]) return retryInterrupted([&] { return ::link(f.temporary, name); }) == 0 ? 0 : errno;
    return linkUnnamed(f.fd, name);
}

int nameTemporarily(NewFile& f) {
    if (f.temporary[0]) return 0;
    // The name is noted together with its making: held signals.
    SignalsHeld held;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        // Built aside: the file takes the name only once the link has made it.
        char name[PATH_MAX];
        temporaryName(f.folder, attempt, name);
        int err = linkUnnamed(f.fd, name);
        if (err == 0) {
            FixedText(f.temporary, sizeof f.temporary).add(name);
            return 0;
        }
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

int closeNewFile(NewFile& f) {
    int fd = f.fd;
    f.fd = -1;
    return fd < 0 ? 0 : closeDescriptor(fd);
}

int renameNewFile(NewFile& f, const char* target) {
    // The rename and the note that nothing is unfinished any more go
    // together: no handler may come between them.
    SignalsHeld held;
    if (retryInterrupted([&] { return ::rename(f.temporary, target); }) != 0) return errno;
    f.temporary[0] = '\0';
    untrack(f);
    return 0;
}

void dropNewFile(NewFile& f) {
    int saved = errno;
    if (f.temporary[0]) ::unlink(f.temporary);
    f.temporary[0] = '\0';
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    untrack(f);
    errno = saved;
}

void discardUnfinishedFile() {
    SignalsHeld held;
    while (NewFile* f = unfinishedFiles) dropNewFile(*f);
}

}  // namespace runtime
