// How each cell kind looks, wherever it is shown: on a text screen its code
// page 437 glyph in its console colour (the SGR code of that colour on a
// terminal: ForegroundSgr), in a maze picture the colour of its palette
// index (pictureColour).
#pragma once
#include <array>
#include <cstdint>

#include "formats/cells.h"
#include "formats/colours.h"
#include "formats/cp437.h"
#include "formats/picture_format.h"

namespace formats {

// The colour of a blank: it shows only the black background, so it is
// drawn in whatever colour is in force.
constexpr int ColourInForce = -1;

struct KindLook {
    std::uint8_t glyph;   // code page 437 byte
    int colour;           // console colour, or ColourInForce
};

// By kind code.
constexpr std::array<KindLook, 6> KindLooks = {{
    {' ', ColourInForce},   // (no kind: see lookOf)
    {FullBlock, Grey},      // Wall
    {' ', ColourInForce},   // Empty
    {'o', LightBlue},       // Player
    {'.', Yellow},          // Obstacle
    {'M', LightRed},        // Goal
}};

// The look of any byte a cell may hold: a code that is no kind looks as Empty.
constexpr const KindLook& lookOf(std::uint8_t code) { return KindLooks[isCellKind(code) ? code : std::uint8_t{Empty}]; }

// The colour of `kind` in a maze picture.
constexpr Rgb pictureColour(std::uint8_t kind) { return paletteColour(KindIndex[kind]); }

}  // namespace formats
