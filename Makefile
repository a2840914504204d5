# make        builds the programs (Release) and writes the test set into testset/
# make test   builds everything and runs the whole test suite

BUILD ?= build
TESTSET ?= testset
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test clean

all: build
	@tools/write-testset $(BUILD) $(TESTSET) SHA256SUMS

build:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(TESTSET)
