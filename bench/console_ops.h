// The console operations the program makes, as the benchmark sees them
// without any hook in the console itself: the benchmark is linked with the
// linker's --wrap for each operation (see CMakeLists.txt), so every call the
// program makes to one lands in console_ops.cpp first, which tells the
// watcher and then runs the real operation.
#pragma once
#include <cstdint>

namespace bench {

class OpsWatcher {
public:
    virtual ~OpsWatcher() = default;
    virtual void cleared() = 0;
    virtual void moved(int column, int row) = 0;   // a move that takes effect
    virtual void coloured(int colour) = 0;         // 0..15
    virtual void wrote(std::uint8_t byte) = 0;     // every byte written, line ends too
    virtual void cursor(bool visible) = 0;
};

// Watch the console operations from now on (nullptr: no longer).
void watchConsole(OpsWatcher* watcher);

}  // namespace bench
