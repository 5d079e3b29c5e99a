// The core of every output that gets a name of its own: a new file made
// whole in its folder under no name (or a hidden temporary one), flushed to
// the disk, and only then given its name, so the name never shows a part
// of it.  Plain storage and async-signal-safe calls only: the rescue makes
// its file with these from inside a signal handler.
#pragma once
#include <limits.h>
#include <sys/types.h>

#include <cstddef>

namespace runtime {

struct NewFile {
    int fd = -1;
    char folder[PATH_MAX] = "";   // where it is made: "" (the current folder) or ending in '/'
    // The name it goes by until it is named: empty while it is an unnamed
    // file (O_TMPFILE), which vanishes with its descriptor.
    char temporary[PATH_MAX] = "";
    // The unfinished files that discardUnfinishedFile drops, as a list.
    NewFile* nextUnfinished = nullptr;
    bool unfinished = false;
};

// Make an empty new file in `folder` ("" or ending in '/') with permission
// bits `mode` (less the umask): an unnamed one where the file system can,
// else a hidden temporary ".planszownik-PID-N-M".  With `tracked`, it is
// the unfinished file that discardUnfinishedFile drops, from the moment it
// exists (signals are held until it is noted); `file` must then stay where
// it is until it is renamed or dropped.  0 or the error number.
int createNewFile(NewFile& file, const char* folder, mode_t mode, bool tracked);

// The finished file under `name` in addition: never over an existing file
// (EEXIST).  An unnamed file must still be open.  0 or the error number.
int linkNewFile(NewFile& file, const char* name);

// An unnamed file given a hidden temporary name in its folder, so it can be
// closed before it is renamed.  0 or the error number.
int nameTemporarily(NewFile& file);

// Close the new file's descriptor (it keeps its temporary name): 0 or the
// error number.
int closeNewFile(NewFile& file);

// Rename the closed, temporarily named file over `target` (which may or may
// not exist): 0 or the error number.  It is then no longer unfinished.
int renameNewFile(NewFile& file, const char* target);

// Give up the new file: descriptor closed, temporary name removed.
void dropNewFile(NewFile& file);

// Drop every tracked unfinished file, so no stray file stays behind.
// Signal handlers call it.
void discardUnfinishedFile();

}  // namespace runtime
