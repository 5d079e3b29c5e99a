// What every fuzz target uses to state an invariant: a broken one prints
// where and why, then aborts so that libFuzzer keeps the input.
#pragma once
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

[[noreturn]] inline void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzzing

#define FUZZ_CHECK(cond, what) \
    do {                                                  \
        if (!(cond)) ::fuzzing::fail(__FILE__, __LINE__, what); \
    } while (0)
