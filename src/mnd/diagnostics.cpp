#include "mnd/diagnostics.h"

#include <cstdio>

namespace mnd {

void reportFileError(const std::string& file, const std::string& reason) {
    std::fflush(stdout);  // keep the order of the two streams on a shared terminal
    std::fprintf(stderr, "mnd: %s: %s\n", file.c_str(), reason.c_str());
}

}  // namespace mnd
