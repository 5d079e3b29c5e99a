#!/usr/bin/env bash
# What building and testing everything needs, checked before make test runs.
# Whatever is missing is installed with apt-get where that can be done (as
# root, or through sudo without a password, on a Debian-like system).
# Otherwise the script stops at once with one line naming the packages.
# Silent when nothing is missing.
set -euo pipefail

# Where bash-completion keeps its main file (its test names another).
BASH_COMPLETION_FILE=${PLANSZOWNIK_BASH_COMPLETION:-/usr/share/bash-completion/bash_completion}

# One row per need: the Debian package, then the check that it is there.
needs=(
  "cmake               | have cmake"
  "make                | have make"
  "g++                 | have c++ || have g++"
  "libgtest-dev        | header gtest/gtest.h"
  "tmux                | have tmux"
  "imagemagick         | have identify && have convert"
  "strace              | have strace"
  "groff-base          | have groff"
  "libcli11-dev        | header CLI/CLI.hpp"
  "nlohmann-json3-dev  | header nlohmann/json.hpp"
  "libpng-dev          | header png.h"
  "lintian             | have lintian"
  "bash-completion     | [ -r \"\$BASH_COMPLETION_FILE\" ]"
  "graphicsmagick      | have gm"
  "netpbm              | have ppmtobmp && have bmptopnm && have pnmtopng"
  "python3-pil         | python_module PIL"
  "python3             | [ -x /usr/bin/python3 ]"
)

have() { command -v "$1" >/dev/null 2>&1; }
# A header the C++ compiler finds on its own include path.
header() {
  local cxx=${CXX:-c++}
  have "$cxx" || cxx=g++
  # The source as a here-string, not through a pipe: a compiler that stops
  # reading early must not fail the check by a broken pipe (pipefail).
  "$cxx" -std=c++20 -x c++ -E - <<<"#include <$1>" >/dev/null 2>&1
}

# A module of the system's Python (the tests run /usr/bin/python3).
python_module() { "${PLANSZOWNIK_PYTHON:-/usr/bin/python3}" -c "import $1" >/dev/null 2>&1; }

missing_packages() {
  local row package check
  for row in "${needs[@]}"; do
    package=$(echo "${row%%|*}" | tr -d ' ')
    check=${row#*|}
    eval "$check" || echo "$package"
  done
}

mapfile -t missing < <(missing_packages)
[ ${#missing[@]} -eq 0 ] && exit 0

# Who may install: root as it is, a user through sudo without a password.
if [ "$(id -u)" = 0 ]; then
  as_root=()
elif have sudo && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  as_root=(none)
fi

if [ "${as_root[0]:-}" = none ] || ! have apt-get; then
  echo "make test needs these packages: ${missing[*]} (Debian/Ubuntu: sudo apt-get install ${missing[*]})" >&2
  exit 1
fi

echo "Installing what the tests need: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "${missing[@]}" >/dev/null

mapfile -t still < <(missing_packages)
if [ ${#still[@]} -gt 0 ]; then
  echo "make test needs these packages, which apt-get did not install: ${still[*]}" >&2
  exit 1
fi
