#!/usr/bin/env bash
# The include check (cmake/check_includes.cmake) on trees made here.
#  1. Every room includes every other room: the check must report exactly
#     the includes the architecture forbids, each with its file, line and
#     edge, and none that it allows.  What each room may include is written
#     out below as the architecture says it, not worked out from the graph,
#     so a wrong graph fails here as well as a wrong check.
#  2. Mistakes beside a forbidden include: a folder the graph lacks, an
#     include naming no room or a missing header, a room's header included
#     as <room/name.h>, a graph with a circle or a row under nothing.
#
#   include_check_test.sh SOURCE_ROOT "ROOM GRAPH ROWS"
set -euo pipefail
root=$1
graph=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# check TREE GRAPH: the check's output; its exit status in $status.
check() {
  status=0
  output=$(cmake -DSOURCE_DIR="$1" -DROOM_GRAPH="$2" -P "$root/cmake/check_includes.cmake" 2>&1) || status=$?
}

# What each room may include besides itself.
declare -A may=(
  [formats]=""
  [runtime]="formats"
  [console]="runtime formats"
  [terminal]="console runtime formats"
  [maze]="console runtime formats"
  [editor]="maze console runtime formats"
  [picture]="maze console runtime formats"
  [app]="editor picture maze console runtime formats"
  [app/main.cpp]="app editor picture maze terminal console runtime formats"
  [mnd]="formats runtime"
)
folders=(formats runtime console terminal maze editor picture app mnd)

# ---- 1. every room on every other -------------------------------------------
# src/<room>/probe.h in every room; src/<room>/probe.cpp (and app/main.cpp)
# includes each other room's probe.h, one a line, after lines holding the
# characters a line-by-line reader may trip over.
tree=$scratch/every/src
expected=$scratch/expected
: > "$expected"
for room in "${folders[@]}"; do
  mkdir -p "$tree/$room"
  echo "// $room" > "$tree/$room/probe.h"
done
for from in "${folders[@]}" app/main.cpp; do
  file=$from/probe.cpp
  [[ $from == */* ]] && file=$from
  {
    echo "// Made by include_check_test.sh."
    echo 'int a[2] = {1, 2}; // [ ; ] \'
    echo '#define LINE(x) x \'
    echo '    ;'
    echo
    echo "#include \"$(echo "$from" | cut -d/ -f1)/probe.h\""
  } > "$tree/$file"
  line=6
  for to in "${folders[@]}"; do
    [ "$to" = "$(echo "$from" | cut -d/ -f1)" ] && continue
    echo "#include \"$to/probe.h\"" >> "$tree/$file"
    line=$((line + 1))
    if [[ " ${may[$from]} " != *" $to "* ]]; then
      echo "$tree/$file:$line: #include \"$to/probe.h\": $from -> $to" >> "$expected"
    fi
  done
done
check "$tree" "$graph"
if [ "$status" -eq 0 ]; then
  fail "every room on every other: the check passed"
fi
# The reported includes, cut after the edge.
grep -o '^[^ ]*:[0-9]*: #include "[^"]*": [^ ]* -> [^ ]*' <<<"$output" | sort > "$scratch/reported" || true
sort -o "$expected" "$expected"
if ! diff "$expected" "$scratch/reported" > "$scratch/diff"; then
  fail "every room on every other: reported (>) against forbidden (<):"
  cat "$scratch/diff"
fi
forbidden=$(wc -l < "$expected")
[ "$forbidden" -gt 0 ] || fail "no include was forbidden"
# Each report says what the room may include, so the fix is plain.
grep -q '^[^ ]*/console/probe.cpp:[0-9]*: #include "maze/probe.h": console -> maze is not an edge of the room graph (console may include console runtime formats)$' <<<"$output" ||
  fail "the report of console -> maze does not read as it should"

# ---- 2. mistakes beside a forbidden include ----------------------------------
# One small tree: src/a/a.h, src/b/b.h and src/b/b.cpp, where b stands on a.
# Each row: what is changed | the text the check must print.
small_graph="a: b:a"
cases=(
  "folder c                     | src/c: a folder the room graph has no row for"
  "line b/b.cpp #include \"b.h\"    | src/b/b.cpp:2: #include \"b.h\": names no room"
  "line b/b.cpp #include \"a/x.h\"  | src/b/b.cpp:2: #include \"a/x.h\": no such file"
  "line a/a.h #include <b/b.h>     | src/a/a.h:2: #include <b/b.h>: a -> b is not an edge"
  "graph a:b b:a                | room graph: a stands on itself"
  "graph a: b:a,gui             | room graph: b stands on gui, which has no row"
  "graph a: b:a b:              | room graph: b has two rows"
)
for row in "${cases[@]}"; do
  change=$(echo "${row%%|*}" | sed 's/ *$//')
  want=$(echo "${row#*|}" | sed 's/^ *//')
  dir=$scratch/small/src
  rm -rf "$scratch/small"
  mkdir -p "$dir/a" "$dir/b"
  echo "// a" > "$dir/a/a.h"
  echo '#include "a/a.h"' > "$dir/b/b.h"
  echo '#include "b/b.h"' > "$dir/b/b.cpp"
  g=$small_graph
  case $change in
    folder*) mkdir -p "$dir/${change#folder }" ;;
    line*) set -- ${change#line }; echo "${*:2}" >> "$dir/$1" ;;
    graph*) g=${change#graph } ;;
  esac
  check "$dir" "$g"
  [ "$status" -ne 0 ] || fail "$change: the check passed"
  grep -qF -- "$want" <<<"$output" || { fail "$change: no line saying: $want"; echo "$output"; }
done

# A tree with no source file is no pass: a wrong folder must not look clean.
mkdir -p "$scratch/empty/src/a"
check "$scratch/empty/src" "$small_graph"
[ "$status" -ne 0 ] || fail "a tree with no source file passed"
grep -qF "no .h or .cpp file to check" <<<"$output" || fail "an empty tree: no line saying so: $output"

# The small tree as it is passes, and says how much it looked at: system
# headers in angle brackets are not counted.  Named from its parent folder,
# the same.
rm -rf "$scratch/small"
mkdir -p "$scratch/small/src/a" "$scratch/small/src/b"
printf '#include <vector>\n#include <sys/types.h>\n#include "a/a.h"\n' > "$scratch/small/src/b/b.h"
echo "// a" > "$scratch/small/src/a/a.h"
check "$scratch/small/src" "$small_graph"
[ "$status" -eq 0 ] || fail "a tree along its graph failed: $output"
grep -qF "1 includes in 2 files, every one along the room graph" <<<"$output" || fail "no summary: $output"
relative=$(cd "$scratch/small" && cmake -DSOURCE_DIR=src -DROOM_GRAPH="$small_graph" \
             -P "$root/cmake/check_includes.cmake" 2>&1) || fail "a folder named from its parent failed: $relative"
grep -qF "1 includes in 2 files" <<<"$relative" || fail "a folder named from its parent: $relative"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every room on every other: $forbidden forbidden includes reported, the allowed ones not; ${#cases[@]} other mistakes caught"
