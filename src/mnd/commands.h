// The commands of mnd; each gives the exit code of its run.
#pragma once
#include "mnd/arguments.h"
#include "mnd/input_file.h"

namespace mnd {

int runCheck(const Arguments& a);     // check [--strict] [--json] FILE...
int runShow(const Arguments& a);      // show FILE...
int runText(const Arguments& a);      // text LEVEL
int runFromText(const Arguments& a);  // from-text [--output LEVEL] TEXT
int runToBmp(const Arguments& a);     // to-bmp [--template FILE] [--output PICTURE | --dir DIR] LEVEL...
int runFromBmp(const Arguments& a);   // from-bmp [--count N] [--output LEVEL | --dir DIR] PICTURE...
int runPng(const Arguments& a);       // png [--scale N] [--output PNG | --dir DIR] [--sheet PNG] FILE...

// The inputs of a run, known before anything is written.
InputSet inputSetOf(const Arguments& a);

}  // namespace mnd
