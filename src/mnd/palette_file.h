// The five picture colours as the palette files paint programs load, in
// kind order (the wall first): a GIMP palette (.gpl, also read by Krita and
// Inkscape), a Photoshop colour table (.act) and a JASC palette (.pal, also
// read by Paint Shop Pro and Aseprite).  The formats with names give each
// colour its kind's name.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mnd {

// The file of `format` ("gpl", "act" or "pal"); nothing for another name.
std::optional<std::vector<std::uint8_t>> paletteFile(const std::string& format);

// Whether the format is text (else binary, never written to a terminal).
bool paletteIsText(const std::string& format);

}  // namespace mnd
