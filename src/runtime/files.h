// The file layer: named files read and written byte by byte, unchanged.
// Every operation is followed by the error test: a failure ends the program
// with the run-time error report (runtime::runError).
//
// A file created for writing replaces its old self only when it is complete:
// the bytes go to a temporary file in the same folder, which closeFile flushes
// and renames over the name, so at every moment the name holds either the old
// file whole or the new one whole.  Where that cannot work (standard output,
// a device, a fifo, a file with several names, a folder that takes no new
// file while the old file itself is writable) the file is written in place.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

struct File {
    int fd = -1;
    bool standard = false;  // standard input or output: never closed by us
    bool mayBlock = false;  // no regular file: a read or write may wait
    std::string name;       // as typed, for the error numbers
    // Reading: bytes fetched from the file but not handed out yet.
    std::vector<std::uint8_t> buffer;
    std::size_t next = 0, filled = 0;
    // Writing by replacement: the file the name stands for (symbolic links
    // followed), the named temporary file where no unnamed one could be made,
    // and whether closeFile must put the new file in place.
    bool replacing = false;
    std::string target;
    std::string tempName;
};

// Open for reading; an empty name is the standard input.
File openRead(const std::string& name);
// Create (or replace) for writing; an empty name is the standard output.
File createWrite(const std::string& name);
// One byte; past the end of the file it gives 0x1A.
std::uint8_t readByte(File& file);
// Up to `count` bytes appended to `into`: fewer only at the end of the file.
void readUpTo(File& file, std::size_t count, std::vector<std::uint8_t>& into);
void writeByte(File& file, std::uint8_t byte);
// Close; a replacing file is flushed to the disk and put in place first.
void closeFile(File& file);

// Drop the temporary file of a replacement that did not finish, so no stray
// file stays behind.  Only async-signal-safe calls: signal handlers use it.
void discardUnfinishedFile();

// Called before every file operation that may have to wait (opening, and
// reading or writing anything but a regular file), so the screen is up to
// date while the program waits.  nullptr: nothing is called.
void setBeforeWaiting(void (*hook)());

// Move descriptor `fd` to 3 or above (closing the low one), so a closed
// standard stream is never taken over by a file or the terminal.  Returns
// the new descriptor, or -1 with errno set.
int aboveStandardStreams(int fd);

// A file as a message names it: an empty name is the standard `stream`
// ("standard input").
std::string shownName(const std::string& name, const char* stream);

// The run-time error number for an operating-system error `err` met on `name`.
int errorNumber(int err, const std::string& name);

// Where the installed program keeps its shipped copy of the data file
// `name`: PREFIX/share/planszownik/NAME for the program in PREFIX/bin.
// Empty when there is no such file (a program run from its build folder).
std::string shippedCopyOf(const std::string& name);

}  // namespace runtime
