#!/usr/bin/env bash
# CI, after `make test`: the fault-injection sweep on its sample (the first
# and last system call of each kind, about 5,000 runs: two minutes on 8
# cores), the test suite under ASan + UBSan, then every fuzz target for a
# short run from its seed corpus.  Installs the clang toolchain
# and its fuzzer runtime when the machine lacks them.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v clang++ >/dev/null || need+=(clang)
# libFuzzer and the sanitizer runtimes of the installed clang.
if ! clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null | grep -q /; then
  need+=(libclang-rt-14-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

make faults
make test-asan
make fuzz FUZZ_SECONDS="${FUZZ_SECONDS:-10}"
