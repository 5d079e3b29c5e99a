// The commands of mnd; each gives the exit code of its run.
#pragma once
#include "mnd/arguments.h"
#include "mnd/input_file.h"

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

}  // namespace mnd
