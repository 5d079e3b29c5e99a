#!/usr/bin/env bash
# tools/prerequisites.sh on a machine that lacks tmux, seen through a PATH
# of its own: with stand-ins for `id` and `apt-get` it must name the missing
# package on one line when it may not install, run apt-get update and then
# install exactly that package when it may, and say so when apt-get left it
# missing.  Nothing is really installed.
# Usage: prerequisites_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
script=$source_dir/tools/prerequisites.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/planszownik-prereq.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# A machine that has everything but tmux: the other tools are stand-ins
# that do nothing (a compiler that finds every header among them), so the
# test needs nothing installed itself.
bin=$scratch/bin
mkdir -p "$bin"
for tool in bash env tr cat chmod; do
  real=$(command -v "$tool") || fail "this machine lacks $tool, which the test needs"
  ln -s "$real" "$bin/$tool"
done
fake() { printf '#!/bin/sh\n%s\n' "$2" > "$bin/$1"; chmod +x "$bin/$1"; }
for tool in cmake make c++ identify convert groff gm ppmtobmp bmptopnm pnmtopng python3 strace lintian; do fake "$tool" 'exit 0'; done
# bash-completion's main file, as the machine would have it.
touch "$scratch/bash_completion"

run() {
  env -i PATH="$bin" HOME="$scratch" PLANSZOWNIK_PYTHON="$bin/python3" \
    PLANSZOWNIK_BASH_COMPLETION="$scratch/bash_completion" bash "$script" > "$scratch/out" 2> "$scratch/err"
}

# Not root, no sudo: one line naming tmux, nothing else, exit 1.
fake id 'echo 1000'
if run; then fail "exit 0 without tmux and without a way to install it"; fi
[ "$(wc -l < "$scratch/err")" = 1 ] || fail "not one line:"$'\n'"$(cat "$scratch/err")"
grep -q 'make test needs these packages: tmux ' "$scratch/err" || fail "the line does not name tmux: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "more output: $(cat "$scratch/out")"

# Root with apt-get: update first, then install only tmux; apt-get's tmux
# then makes the check pass.
fake id 'echo 0'
fake apt-get "echo \"\$*\" >> '$scratch/apt.log'
case \" \$* \" in *' install '*) printf '#!/bin/sh\n' > '$bin/tmux'; chmod +x '$bin/tmux' ;; esac"
run || fail "exit $? although apt-get installed tmux: $(cat "$scratch/err")"
[ "$(sed -n 1p "$scratch/apt.log")" = "update -qq" ] || fail "apt-get not updated first: $(cat "$scratch/apt.log")"
install_line=$(sed -n 2p "$scratch/apt.log")
[[ $install_line == install\ * ]] || fail "apt-get not asked to install: $(cat "$scratch/apt.log")"
[ "${install_line##* }" = tmux ] && [ "$(grep -o tmux <<<"$install_line" | wc -l)" = 1 ] ||
  fail "not tmux alone installed: $install_line"
[ "$(wc -l < "$scratch/apt.log")" = 2 ] || fail "apt-get called more often: $(cat "$scratch/apt.log")"

# Nothing missing now: silent, exit 0, apt-get not called.
rm "$scratch/apt.log"
run || fail "exit $? with everything there"
[ ! -s "$scratch/out" ] && [ ! -s "$scratch/err" ] || fail "not silent: $(cat "$scratch/out" "$scratch/err")"
[ ! -e "$scratch/apt.log" ] || fail "apt-get called with nothing missing"

# apt-get that installs nothing: it says what is still missing.
rm "$bin/tmux"
fake apt-get 'exit 0'
if run; then fail "exit 0 though apt-get left tmux missing"; fi
grep -q 'did not install: tmux' "$scratch/err" || fail "no word of what is still missing: $(cat "$scratch/err")"
echo "names, installs and rechecks what is missing"
