// The rescue of a maze that is being edited when the terminal goes away or
// the program is told to stop: the maze is written as a complete level file
// (obstacle count 0) under a new name that menu choice 2 can load back.
#pragma once

namespace maze {

// While armed (from the start of editing until the saved level file is
// closed), an abrupt end writes a rescue file.
void armRescue(bool armed);
bool rescueArmed();
// Write the rescue file: "ratunek.mnd", else "ratunek1.mnd" ... "ratune99.mnd",
// the first that does not exist yet; nothing is ever overwritten.  Safe to
// call from a signal handler.  Returns false when no file could be written.
bool writeRescueFile();

}  // namespace maze
