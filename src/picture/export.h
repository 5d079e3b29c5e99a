// Menu choice 4: a level file becomes a maze picture.
#pragma once

namespace picture {

// Asks for a level file and a picture name below the menu, writes the
// template followed by the level's pixel rows, and ends the program.
[[noreturn]] void exportPicture();

}  // namespace picture
