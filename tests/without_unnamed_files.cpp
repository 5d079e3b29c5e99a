// without_unnamed_files COMMAND [ARG...]: run COMMAND as on a file system
// that has no unnamed temporary files (see unnamed_files_filter.h).  Exit
// status 125 when the filter cannot be set, 124 when it is set but unnamed
// files can still be made, 127 when COMMAND cannot be run.
#include <unistd.h>

#include <cstdio>

#include "unnamed_files_filter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: without_unnamed_files COMMAND [ARG...]\n");
        return 125;
    }
    if (!testing_support::refuseUnnamedFiles()) {
        std::perror("without_unnamed_files: seccomp");
        return 125;
    }
    if (!testing_support::unnamedFilesRefused()) {
        std::fprintf(stderr, "without_unnamed_files: the filter lets unnamed files through\n");
        return 124;
    }
    ::execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
