// The console model as the terminal backend sees it: the screen it shows
// and the input it hands back, under short names.
#pragma once
#include "console/backend.h"
#include "console/input.h"
#include "console/key_codes.h"
#include "console/screen.h"
#include "formats/cp437.h"

namespace terminal {

using console::Backend;
using console::Cell;
using console::Columns;
using console::Input;
using console::MouseAction;
using console::MouseButton;
using console::MouseReport;
using console::Rows;
using console::Screen;
using formats::blankGlyph;

}  // namespace terminal
