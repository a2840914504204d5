# make          builds the eight programs and the tools into build/bin, writes
#               the test set into testset/ and proves it against SHA256SUMS
# make test     builds everything and runs the whole test suite
# make bench    builds the programs and the benchmarks and measures them
# make install  installs the programs and the tools into PREFIX/bin
# make clean    removes the build and the files that `make` wrote into the
#               test set's folder, and the folder if nothing else is in it
# make view     builds the programs and view, writes the test set as make
#               does, and serves its files to a browser on this machine
# make fuzz     builds the fuzz target of the format's reader with clang++ and
#               runs it for FUZZ_SECONDS (60) from the seeds in format/fuzz_seeds
# make cross TARGET=s390x-linux-gnu
#               builds the programs for another machine into build/cross-TARGET
#               and writes and proves the set there on an emulator (qemu-user,
#               Wine): TARGET aarch64-linux-gnu or s390x-linux-gnu (and the
#               unit tests), x86_64-w64-mingw32, or x86_64-linux-gnu with
#               CPU="Haswell,-popcnt" (scripts/cross-check says more)
#
# The build folder is configured once, by whichever target comes first, and
# again only when CMAKE_FLAGS change; after that every target only builds
# what it needs by name.

BUILD ?= build
TESTSET ?= testset
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
TESTS := 06 07 08 09 10 11 12 13
TARGET ?=
CPU ?=
CROSS_BUILD ?= build/cross-$(TARGET)

.PHONY: all configure programs test bench install clean fuzz cross view

all: programs
	@scripts/write-testset --manifest SHA256SUMS $(BUILD)/bin $(TESTSET) $(BUILD)/logs

# The flags of the last configure are kept in the build folder, so that a
# build folder is configured anew when they change and not otherwise.
configure:
	@if [ ! -f $(BUILD)/build.ninja ] || \
	    [ "$$(cat $(BUILD)/configured-with 2>/dev/null)" != "$(CMAKE_FLAGS)" ]; then \
	  echo "Configuring $(BUILD)"; \
	  cmake -S . -B $(BUILD) -G Ninja --log-level=NOTICE -DCMAKE_BUILD_TYPE=Release \
	    $(CMAKE_FLAGS) >/dev/null && \
	  echo "$(CMAKE_FLAGS)" >$(BUILD)/configured-with; \
	fi

# Ninja itself, which the build folder is configured for, starts faster than
# `cmake --build`: this is most of the time of a `make` with nothing to build.
programs: configure
	@cd $(BUILD) && ninja -j $(JOBS) programs

test: configure
	@cmake --build $(BUILD) --parallel $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: configure
	@cmake --build $(BUILD) --target programs benchmarks --parallel $(JOBS)
	@bench/bench-programs $(BUILD)
	@if [ -x $(BUILD)/bench/picture_benchmark ]; then $(BUILD)/bench/picture_benchmark; \
	else echo "picture_benchmark not built: Google Benchmark is missing (bash .ci/install-deps)"; fi
	@bench/bench-tools $(BUILD) $(TESTSET)
	@bench/bench-search $(BUILD) $(TESTSET)
	@bench/bench-render $(BUILD) $(TESTSET)
	@bench/bench-view $(BUILD) $(TESTSET)
	@bench/bench-make $(BUILD)

view: all
	@if [ ! -x $(BUILD)/bin/view ]; then \
	  echo "view is not built: cpp-httplib or Leaflet is missing (bash .ci/install-deps)"; exit 2; fi
	@exec $(BUILD)/bin/view --manifest SHA256SUMS $(addprefix $(TESTSET)/control.,$(TESTS))

install: programs
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Only what `make` writes into the test set's folder goes; the folder goes
# when nothing else is left in it.
clean:
	@for test in $(TESTS); do \
	  rm -f $(TESTSET)/control.$$test $(TESTSET)/control.$$test.found \
	    $(TESTSET)/control.$$test.png; \
	done
	@if [ -d $(TESTSET) ] && ! rmdir $(TESTSET) 2>/dev/null; then \
	  echo "Kept $(TESTSET): it holds files that make did not write."; \
	fi
	rm -rf $(BUILD)

# The inputs that the fuzzer finds, and those that fail, are kept in the
# build folder; the seeds stay as they are committed.
fuzz:
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) --target format_reader_fuzzer
	@mkdir -p $(FUZZ_BUILD)/corpus
	@$(FUZZ_BUILD)/bin/format_reader_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/ \
	  $(FUZZ_BUILD)/corpus format/fuzz_seeds

cross:
	@if [ -z "$(TARGET)" ]; then echo "make cross needs TARGET=... (scripts/cross-check)" >&2; exit 2; fi
	@JOBS=$(JOBS) scripts/cross-check $(TARGET) $(CROSS_BUILD) $(CPU)
