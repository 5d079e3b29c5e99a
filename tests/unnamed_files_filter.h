// A file system without unnamed temporary files, for the process that calls
// refuseUnnamedFiles and everything it starts: a seccomp filter makes every
// openat with O_TMPFILE fail with EOPNOTSUPP, as such file systems answer.
#pragma once
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

// False when the kernel takes no such filter.
inline bool refuseUnnamedFiles() {
    constexpr unsigned TmpFileBit = 020000000;   // what O_TMPFILE adds to O_DIRECTORY
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, TmpFileBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// True when the filter is in force here: the kernel refuses an unnamed
// temporary file in the current folder as such a file system does.  (A
// test of the named-temporary path that passed with the filter gone would
// only have tested the unnamed one again.)
inline bool unnamedFilesRefused() {
    int fd = ::open(".", O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EOPNOTSUPP;
}

}  // namespace testing_support
