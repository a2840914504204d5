// The run of a generator program: the generation frame's steps with the
// picture phase on the fast path, which scans the draws to come for the
// cells where something happens instead of calling the recipe for every
// cell, and writes the same bytes as the reference form (core/generation_frame.h).

#ifndef FAST_FAST_RUN_H_
#define FAST_FAST_RUN_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/failure.h"
#include "core/file_writer.h"
#include "core/generation_frame.h"
#include "core/random_source.h"
#include "core/test_params.h"
#include "cpu/extensions.h"
#include "fast/kernels/kernel_table.h"
#include "fast/output/ring_lines.h"
#include "fast/output/stand_in_window.h"
#include "fast/stream/draw_stream.h"
#include "fast/walks/cell_scanner.h"

namespace testgen {

// The ways a recipe's picture can take the fast path: its rows scanned, or
// also left to their quiet lines where nothing happens in them. A program
// asserts at compile time which one its recipe takes, so that a recipe that
// no longer has the steps of the faster way is an error, not a slower run.
enum class FastPath { kScanning, kQuietLines };

template <class R>
constexpr std::optional<FastPath> fastPathOf() {
  if constexpr (LineRecipe<R>) return FastPath::kQuietLines;
  if constexpr (ScanningRecipe<R>) return FastPath::kScanning;
  return std::nullopt;
}

// As many draws as the cells make while nothing happens, as the first cells
// of 64 rows spread over the picture do, and half as many again for the
// cells where something does: the stream finds the hits of its rare tests
// for no more draws than that at a time, and every hit it finds costs memory
// to keep.
template <ScanningRecipe R>
uint64_t expectedDraws(const TestParams& params, const R& recipe) {
  const int32_t passes = params.rows + params.side;
  constexpr int32_t kSampledRows = 64;
  uint64_t sampledDraws = 0;
  for (int32_t n = 0; n < kSampledRows; ++n) {
    sampledDraws +=
        static_cast<uint64_t>(recipe.quietRun(1 + n * passes / kSampledRows, 1).pattern.stride);
  }
  const uint64_t cells = static_cast<uint64_t>(passes) * static_cast<uint64_t>(params.columns);
  return cells * sampledDraws * 3 / 2 / kSampledRows;
}

// The memory of the fast path's picture phase, obtained at once: the row
// window, the draw stream (not yet started), the writer's ring, and the
// places of the rows in that ring.
struct FastPictureMemory {
  template <ScanningRecipe R>
  FastPictureMemory(const TestParams& params, const R& recipe, const Kernels& kernels,
                    FileWriter& file)
      : window(params.side, kernels.window),
        draws(kernels, expectedDraws(params, recipe)),
        fileRing(file.allocateRing(RingLines::ringSizeFor(lineLength(params)))),
        lines(file, lineLength(params)) {}

  // Whether all of it was obtained.
  bool obtained() const {
    return window.allocated() && draws.reserved() && fileRing && lines.allocated();
  }

  static size_t lineLength(const TestParams& params) {
    return static_cast<size_t>(params.columns) + 2;
  }

  StandInWindow window;
  DrawStream draws;
  bool fileRing;
  RingLines lines;
};

// generateTestFile on the fast path, in `memory`.
// REQUIRES: memory.obtained(), for `params`, `recipe` and `file`.
template <ScanningRecipe R>
std::optional<Failure> generateTestFileFast(const TestParams& params, R& recipe,
                                            RandomSource& random, FastPictureMemory& memory,
                                            FileWriter& file, FileWriter& progress) {
  if (auto failure = writeHeaderAndTemplates(params, recipe, random, file)) return failure;
  StandInWindow& window = memory.window;
  DrawStream& draws = memory.draws;
  RingLines& lines = memory.lines;
  draws.start(random.state());
  // After pass i the oldest slot holds row i-S+1, which is written then: row
  // 1 and the rows after N+1 never reach the file.
  return runPasses(params, file, progress, [&](int32_t i) {
    if constexpr (LineRecipe<R>) {
      // A row in which nothing happens is left to its quiet line, which
      // goes out for it unless a paste changes the row.
      if (scanRowUnlessQuiet(recipe, draws, window, i, params.columns)) {
        window.standIn(recipe.quietLine(i, params.columns), params.columns);
      }
    } else {
      scanRow(recipe, draws, window, i, params.columns);
    }
    if (i > params.side) appendOldestRow(window, lines);
    window.rotate();
  });
}

// The extensions this run computes with: those of the processor, capped by
// GEN_VECTORS. Ends the program with status 2 and a message on standard
// error where GEN_VECTORS has a value it does not know, before any file is
// created.
Extensions chooseExtensions();

// Runs the whole test: seeds the random source, creates the test file,
// writes it with the recipe's steps, and ends the program.
template <ScanningRecipe R>
[[noreturn]] void run(const TestParams& params, R& recipe) {
  // The kernels of the whole run, chosen once.
  const Kernels kernels = chooseKernels(chooseExtensions());
  ignoreWriteSignals();
  RandomSource random(params.seed);
  FileWriter file = FileWriter::create(params.name);
  FileWriter progress = FileWriter::standardOutput(kProgressBlockSize);
  if (!file.ok()) finishRun(file.failure(), file, progress);
  file.preallocate(fileSize(params));

  // All the memory of the run, obtained at once, with the row window:
  // nothing later allocates.
  FastPictureMemory memory(params, recipe, kernels, file);
  if (!progress.allocateRing() || !memory.obtained()) {
    finishRun(Failure{kOutOfMemory, Operation::kAllocate, kRowWindow}, file, progress);
  }
  finishRun(generateTestFileFast(params, recipe, random, memory, file, progress), file, progress);
}

}  // namespace testgen

#endif  // FAST_FAST_RUN_H_
