// The commands of mnd; each gives the exit code of its run.
#pragma once
#include "mnd/arguments.h"
#include "mnd/input_file.h"
#include "mnd/output_file.h"

namespace mnd {

// Their options and files are in the command table (arguments.cpp).
int runCheck(const Arguments& a);
int runShow(const Arguments& a);
int runText(const Arguments& a);
int runFromText(const Arguments& a);
int runToBmp(const Arguments& a);
int runFromBmp(const Arguments& a);
int runPng(const Arguments& a);
int runNormalize(const Arguments& a);
int runPalette(const Arguments& a);

// The inputs of a run, known before anything is written.
InputSet inputSetOf(const Arguments& a);

// The output of a command that writes one file per input: --output, or the
// input's name with `extension`, inside --dir when given.
std::string outputOf(const Arguments& a, const std::string& input, const char* extension);
// Every such output of the run; false after the message when two inputs
// would write one file, before anything is written.
bool outputsApart(const Arguments& a, const char* extension, const InputSet& inputs);

}  // namespace mnd
