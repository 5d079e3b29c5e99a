#!/usr/bin/env bash
# ctest in the build folder given first, with the other arguments passed on,
# printing only what a reader needs: each test that did not pass, with its
# own output, and the summary (counts, time per label, the list of failures
# and skips).  The lines of tests that passed are left out; ctest keeps the
# whole run in <build>/Testing/Temporary/LastTest.log.  The exit code is
# ctest's.
set -uo pipefail
build=$1
shift
cd "$build" || exit 1
# "    Start 12: Suite.Name" and " 12/193 Test  #12: Suite.Name ....   Passed  0.01 sec"
passed='^ *[0-9]+/[0-9]+ +Test +#[0-9]+: .* +Passed +[0-9.]+ sec$'
started='^ +Start +[0-9]+: '
ctest --output-on-failure "$@" | { grep --line-buffered -Ev "$passed|$started" || true; }
