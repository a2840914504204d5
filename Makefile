# make        builds the programs (Release) and writes the test set into testset/
# make test   builds everything and runs the whole test suite
# make bench  builds everything, times the programs against the floor and
#             runs the micro-benchmarks (BENCH_RUNS=15 runs each), then times
#             validate against dd and search against validate
# make fuzz   builds the fuzz target of the format's reader with clang++ and
#             runs it for FUZZ_SECONDS (60) from the seeds in format/fuzz_seeds

BUILD ?= build
TESTSET ?= testset
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all build test bench fuzz clean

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
	@bench/bench-search $(BUILD) $(TESTSET)
	@bench/bench-render $(BUILD) $(TESTSET)

# The inputs that the fuzzer finds, and those that fail, are kept in the
# build folder; the seeds stay as they are committed.
fuzz:
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) --target format_reader_fuzzer
	@mkdir -p $(FUZZ_BUILD)/corpus
	@$(FUZZ_BUILD)/format/format_reader_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/ \
	  $(FUZZ_BUILD)/corpus format/fuzz_seeds

clean:
	rm -rf $(BUILD) $(TESTSET)
