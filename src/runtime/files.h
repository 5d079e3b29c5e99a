// The file layer: named files read and written one byte at a time, unchanged.
// Every operation is followed by the error test: a failure ends the program
// with the run-time error report (runtime::runError).
#pragma once
#include <cstdint>
#include <string>

namespace runtime {

struct File {
    int fd = -1;
    bool standard = false;  // standard input or output: never closed by us
    std::string name;
};

// Open for reading; an empty name is the standard input.
File openRead(const std::string& name);
// Create (or replace) for writing; an empty name is the standard output.
File createWrite(const std::string& name);
// One byte; past the end of the file it gives 0x1A.
std::uint8_t readByte(File& file);
void writeByte(File& file, std::uint8_t byte);
void closeFile(File& file);

// The run-time error number for an operating-system error `err` met on `name`.
int errorNumber(int err, const std::string& name);

}  // namespace runtime
