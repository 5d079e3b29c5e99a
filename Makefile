# Planszownik: build, run, test, install and package.
BUILD   ?= build
WORK    := $(BUILD)/work
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PROGRAM := $(BUILD)/planszownik
# WERROR=ON makes every compiler warning an error (CI builds that way).
WERROR  ?= OFF
CONFIGURE_FLAGS := -DPLANSZOWNIK_WERROR=$(WERROR)
# CMake's own make runs below this one: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory
PREFIX  ?= /usr/local
DESTDIR ?=

.PHONY: all build editor work-folder run prerequisites test install uninstall package \
        bench faults fuzz fuzz-build test-asan clean

all: build

# The first configuration needs only CMake, make, a C++20 compiler and libpng.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS)

# make: the programs (the editor, and mnd where its libraries are), nothing
# else; make test builds the rest.
build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target programs

# The editor alone, for make run.
editor: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target planszownik

# The working folder holds what the program reads beside it: the picture
# template, the example picture and the same example maze as a level file, so
# every menu job has something to open.  Files the user made there stay.
work-folder:
	mkdir -p $(WORK)/PROBKI
	cp data/planszow.dat $(WORK)/
	cp data/PROBKI/wzor2.bmp $(WORK)/PROBKI/
	[ -e $(WORK)/wzor2.mnd ] || cp data/wzor2.mnd $(WORK)/

run: editor work-folder
	cd $(WORK) && ../planszownik

# What the tests need, installed with apt-get where that can be done; else
# one line naming the packages, and make test stops there.
prerequisites:
	@bash tools/prerequisites.sh

# Every test, once its prerequisites are there; the configuration asks for
# the tests, so a missing GoogleTest is an error here and not a quiet skip.
# Only the tests that do not pass are printed, with their output, then the
# summary.  `ctest -L fast` (in-process) or `-L slow` (the program in a
# terminal) in $(BUILD) runs one half.  The configuration speaks only when
# something is wrong (on standard error).
test: prerequisites
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANSZOWNIK_TESTS=ON $(CONFIGURE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)
	@bash tests/quiet_ctest.sh $(BUILD) -j $(JOBS)

# Install the programs, their files and manuals under PREFIX (DESTDIR in
# front of every path, for staging); uninstall removes what the last install
# of this build put down, given the same DESTDIR.
install: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall: $(BUILD)/CMakeCache.txt
	DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

# The Debian package, $(BUILD)/planszownik_VERSION_ARCH.deb.
package: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target programs
	cd $(BUILD) && cpack -G DEB

# The benchmarks, in optimised build folders of their own (bench/CMakeLists.txt
# says what is built where): bytes per key against curses, a literal port of
# every console operation and the byte floor, CPU per key; instructions per
# key and of a whole run (callgrind), for the program as linked and linked
# the other ways; then start-up time to the title screen and peak memory of
# the program, side by side with a minimal terminal program linked
# statically and dynamically; then mnd over generated packs of 100, 1,000
# and 10,000 levels: check against cat, and the time and peak memory of
# check, check --json and png --sheet.  Peak memory is GNU time's
# (/usr/bin/time, Debian's package `time`).  Not part of the test suite or CI.
BENCH_BUILD ?= build-bench
BENCH_FLAGS := -DCMAKE_BUILD_TYPE=Release -DPLANSZOWNIK_BENCH=ON -DPLANSZOWNIK_TESTS=OFF $(CONFIGURE_FLAGS)

bench:
	cmake -S . -B $(BENCH_BUILD) $(BENCH_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	cmake -S . -B $(BENCH_BUILD)/watched $(BENCH_FLAGS) -DPLANSZOWNIK_WATCH_OPERATIONS=ON
	cmake --build $(BENCH_BUILD)/watched -j $(JOBS) --target present_bench
	$(BENCH_BUILD)/watched/present_bench
	bench/instructions.sh $(BENCH_BUILD)
	$(BENCH_BUILD)/startup_probe 100 $(addprefix $(BENCH_BUILD)/,planszownik planszownik_static planszownik_shared) \
	  --against $(BENCH_BUILD)/minimal_tty_static $(BENCH_BUILD)/minimal_tty
	$(BENCH_BUILD)/mnd_bench $(BENCH_BUILD)/mnd 100 1000 10000

# A fault (EIO, ENOSPC, EINTR, EACCES, EROFS, EDQUOT, SIGTERM, SIGHUP)
# injected with strace at the system calls of the editor's saves, rescue and
# picture export and of mnd's outputs, one run per call and fault, with the
# table of calls tried and of the runs that broke each property.  By default
# the first and last call of each kind; FAULTS_ALL=1 takes every call (some
# 40,000 runs: half an hour and more).
FAULTS_ALL ?=
faults: prerequisites
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANSZOWNIK_TESTS=ON $(CONFIGURE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS) --target planszownik mnd without_unnamed_files
	/usr/bin/python3 tests/faults/sweep.py --build $(BUILD) --jobs $(JOBS) $(if $(FAULTS_ALL),--all)

clean:
	rm -rf $(BUILD)

# ---- Sanitizer and fuzz builds ----------------------------------------------
# test-asan: the whole test suite under ASan + UBSan in its own build
# folder; the program the tmux end-to-end tests start is the sanitized one
# too.  ASAN_FILTER picks tests, e.g. ASAN_FILTER='-EndToEnd*' leaves the
# tmux tests out.
ASAN_BUILD  ?= build-asan
ASAN_FILTER ?= *

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANSZOWNIK_SANITIZE=ON -DPLANSZOWNIK_TESTS=ON $(CONFIGURE_FLAGS)

test-asan: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target unit_tests terminal_tests planszownik mnd_tests mnd
	cd $(ASAN_BUILD) && ./unit_tests --gtest_filter='$(ASAN_FILTER)' && \
	  ./terminal_tests --gtest_filter='$(ASAN_FILTER)' && \
	  ./tests/mnd/mnd_tests --gtest_filter='$(ASAN_FILTER)'

# fuzz: every libFuzzer target for FUZZ_SECONDS, started from its committed
# seeds in fuzz/corpus/<target>/ and growing a scratch copy of them, so the
# committed corpus stays small.  A crash, leak or broken invariant stops the
# run with the input saved as $(FUZZ_BUILD)/artifacts/<target>-crash-*.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 4096
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DPLANSZOWNIK_FUZZ=ON $(CONFIGURE_FLAGS)

# The targets are the ones CMakeLists.txt makes (fuzz_targets.txt names them).
fuzz-build: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/artifacts; failed=""; \
	for t in $$(cat $(FUZZ_BUILD)/fuzz_targets.txt); do \
	  rm -rf $(FUZZ_BUILD)/corpus/$$t && mkdir -p $(FUZZ_BUILD)/corpus/$$t && \
	  cp fuzz/corpus/$$t/* $(FUZZ_BUILD)/corpus/$$t/ && \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  if $(FUZZ_BUILD)/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=25 \
	       -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- \
	       $(FUZZ_BUILD)/corpus/$$t > $(FUZZ_BUILD)/$$t.log 2>&1; then \
	    grep -E '^Done' $(FUZZ_BUILD)/$$t.log; \
	  else \
	    grep -E -A3 'invariant broken|ERROR:|SUMMARY' $(FUZZ_BUILD)/$$t.log | head -n 30; \
	    grep -E 'Test unit written to' $(FUZZ_BUILD)/$$t.log; \
	    echo "$$t FAILED (log: $(FUZZ_BUILD)/$$t.log)"; failed="$$failed $$t"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz targets failed:$$failed"; exit 1; fi
