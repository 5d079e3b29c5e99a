// Menu choice 3: a maze picture becomes the MazeGrid.
#pragma once

namespace picture {

// The help screen below the menu, then the picture file dialogue; reads the
// picture into the MazeGrid (the caller draws it).  ESC on the help screen
// ends the program instead.
void importPicture();

}  // namespace picture
