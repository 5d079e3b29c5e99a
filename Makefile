# Planszownik: build, run and test.
BUILD   ?= build
WORK    := $(BUILD)/work
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
PROGRAM := $(BUILD)/planszownik

.PHONY: all build run test bench fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The working folder holds what the program reads beside it: the picture
# template and the example picture.
$(WORK): build
	mkdir -p $(WORK)/PROBKI
	cp data/planszow.dat $(WORK)/ 2>/dev/null || true
	cp data/PROBKI/wzor2.bmp $(WORK)/PROBKI/ 2>/dev/null || true

run: build $(WORK)
	cd $(WORK) && ../planszownik

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
