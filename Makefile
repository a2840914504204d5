# make        builds the programs (Release) and writes the test set into testset/
# make test   builds everything and runs the whole test suite
# make bench  builds everything, times the programs against the floor and
#             runs the micro-benchmarks (BENCH_RUNS=15 runs each)

BUILD ?= build
TESTSET ?= testset
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test bench clean

all: build
	@scripts/write-testset $(BUILD) $(TESTSET) SHA256SUMS

build:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@bench/bench-programs $(BUILD)
	@if [ -x $(BUILD)/bench/picture_benchmark ]; then $(BUILD)/bench/picture_benchmark; \
	else echo "picture_benchmark not built: Google Benchmark is missing (bash .ci/install-deps)"; fi
	@bench/bench-tools $(BUILD) $(TESTSET)

clean:
	rm -rf $(BUILD) $(TESTSET)
