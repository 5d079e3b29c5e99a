// The file layer: named files read and written byte by byte, unchanged.
// Every operation is followed by the error test: a failure ends the program
// with the run-time error report (runtime::runError).
//
// A file created for writing goes through the whole-file writer
// (whole_file.h): at every moment its name holds either the old file whole
// or the new one whole, and closeFile puts the new one in place and on the
// disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/whole_file.h"

namespace runtime {

struct File {
    int fd = -1;            // reading: the file's descriptor
    bool standard = false;  // standard input or output: never closed by us
    bool mayBlock = false;  // no regular file: a read or write may wait
    std::string name;       // as typed, for the error numbers
    // Reading: bytes fetched from the file but not handed out yet.
    std::vector<std::uint8_t> buffer;
    std::size_t next = 0, filled = 0;
    // Writing: the output under way.
    bool writing = false;
    WholeFile output;
};

// Open for reading; an empty name is the standard input.  Opening never
// waits: a fifo that nobody writes reads as an empty file.
File openRead(const std::string& name);
// Create (or replace) for writing; an empty name is the standard output.
File createWrite(const std::string& name);
// One byte; past the end of the file it gives 0x1A.
std::uint8_t readByte(File& file);
// Up to `count` bytes appended to `into`: fewer only at the end of the file.
void readUpTo(File& file, std::size_t count, std::vector<std::uint8_t>& into);
void writeByte(File& file, std::uint8_t byte);
// Close; a file being written is put in place and on the disk first.
void closeFile(File& file);

// Called before every file operation that may have to wait (opening, and
// reading or writing anything but a regular file), so the screen is up to
// date while the program waits.  nullptr: nothing is called.
void setBeforeWaiting(void (*hook)());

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
