// The editor's key loop.
#pragma once
#include <cstdint>

namespace editor {

extern std::uint8_t selectedKind;

[[noreturn]] void runEditor();
void clampCursor();
bool noPlayerPlaced();

}  // namespace editor
