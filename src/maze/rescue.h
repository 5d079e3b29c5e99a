// The rescue of a maze that is being edited when the program ends before its
// level file is saved: a run-time error (a bad name, a read-only folder, a
// full disk, a count that is no number), the terminal going away, or a signal.
// The maze is written as a complete level file (obstacle count 0) under a new
// name that menu choice 2 can load back.
#pragma once

namespace maze {

// While armed (from the start of editing until the saved level file is
// closed), an abrupt end writes a rescue file.
void armRescue(bool armed);
bool rescueArmed();
// A new run: no rescue written yet; the fallback folders (the user's home,
// the temporary folder) are looked up now, while that is still safe.
void prepareRescue();
// Write the rescue file, at most once per run: "ratunek.mnd", else
// "ratunek1.mnd" ... "ratune99.mnd", the first that does not exist yet,
// in the current folder, else the home folder, else the temporary folder.
// Nothing is ever overwritten, and the name appears only once the file is
// complete.  Safe to call from a signal handler.  True when a rescue file
// exists (written now or earlier in this run).
bool writeRescueFile();
// One line on standard error that names the rescue file, or says that none
// could be written; only after a rescue was tried, and once per run.  Safe
// to call from a signal handler.
void announceRescue();

}  // namespace maze
