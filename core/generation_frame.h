// The skeleton that every generator runs: the header line, the template
// blocks, and the picture produced row by row through the row window, with a
// progress line every hundred passes. The recipe decides each cell's digit;
// the frame decides where and when it lands in the file.
//
// A recipe is any type with these four steps, called without virtual
// dispatch so that the per-cell calls inline:
//
//   void startTemplate(RandomSource&, int k);
//   int  templateCell(RandomSource&, int k, int r, int c);     // 0 or 1
//   void startPicture();
//   void pictureCell(RandomSource&, RowWindow&, int32_t i, int16_t j);
//
// pictureCell sets cell j of slot 0 to "0" or "1" (RowWindow::setCell), and
// may paste into the older slots. All counters are 1-based. A recipe that
// also has the steps of a ScanningRecipe (cell_scanner.h) runs its picture
// on the fast path.

#ifndef CORE_GENERATION_FRAME_H_
#define CORE_GENERATION_FRAME_H_

#include <concepts>
#include <cstdint>
#include <span>

#include "core/failure.h"
#include "core/file_writer.h"
#include "core/random_source.h"
#include "core/row_window.h"
#include "core/test_params.h"
#include "fast/output/ring_lines.h"
#include "fast/stream/draw_stream.h"
#include "fast/walks/cell_scanner.h"

namespace testgen {

template <class R>
concept Recipe = requires(R recipe, RandomSource& random, RowWindow& window, int k, int r, int c,
                          int32_t i, int16_t j) {
  recipe.startTemplate(random, k);
  { recipe.templateCell(random, k, r, c) } -> std::convertible_to<int>;
  recipe.startPicture();
  recipe.pictureCell(random, window, i, j);
};

inline constexpr int32_t kProgressInterval = 100;

// Writes "N M K S" and the line end.
void writeHeader(const TestParams& params, FileWriter& file);

// The size of the test file that `params` describes: the header line, the
// template blocks and the picture lines, every line ended by CR LF.
uint64_t fileSize(const TestParams& params);

// Writes `value` in decimal and the line end.
void writeCount(int32_t value, FileWriter& out);

// Appends the oldest row of the window and its line end: as the line that
// stands in for it, where one does.
inline void appendOldestRow(RowWindow& window, RingLines& lines) {
  if (const char* line = window.oldestStandIn()) {
    lines.append(line, window.oldestChanges());
  } else {
    lines.appendRow(window.oldest());
  }
}

// Which way the picture phase runs. The reference path calls pictureCell
// for every cell; the fast path scans the draws to come for the cells where
// something happens, for recipes that can tell it how (ScanningRecipe).
// Both write the same bytes.
enum class PicturePath { kFast, kReference };

// The passes of the picture phase, with a progress line every hundred:
// `pass` makes pass i and writes what it finishes. Stops at the first
// failure of either writer.
template <class Pass>
Failure runPasses(const TestParams& params, FileWriter& file, FileWriter& progress, Pass pass) {
  const int32_t passes = params.rows + params.side;
  // Counted down rather than found by a remainder on every pass.
  int32_t untilProgress = kProgressInterval;
  for (int32_t i = 1; i <= passes; ++i) {
    pass(i);
    if (!file.ok()) return file.failure();
    if (--untilProgress == 0) {
      untilProgress = kProgressInterval;
      writeCount(i, progress);
      if (!progress.ok()) return progress.failure();
    }
  }
  return Failure{};
}

// Writes the whole test file from the recipe's steps, and the progress lines.
// Returns the first failure of either writer, or no failure; stops at once
// when one fails. The caller closes the writers.
// REQUIRES: window.allocated(), window.side() == params.side.
template <PicturePath kPath = PicturePath::kFast, Recipe R>
Failure generateTestFile(const TestParams& params, R& recipe, RandomSource& random,
                         RowWindow& window, FileWriter& file, FileWriter& progress) {
  writeHeader(params, file);

  const int side = params.side;
  for (int k = 1; k <= params.templates; ++k) {
    recipe.startTemplate(random, k);
    char line[kMaxSide];
    for (int r = 1; r <= side; ++r) {
      for (int c = 1; c <= side; ++c) {
        line[c - 1] = static_cast<char>('0' + recipe.templateCell(random, k, r, c));
      }
      file.append(line, side);
      file.endLine();
    }
    file.endLine();
    if (!file.ok()) return file.failure();
  }

  recipe.startPicture();
  // After pass i the oldest slot holds row i-S+1, which is written then: row
  // 1 and the rows after N+1 never reach the file.
  const size_t columns = static_cast<size_t>(params.columns);
  if constexpr (kPath == PicturePath::kFast && ScanningRecipe<R>) {
    // As many draws as the cells make while nothing happens, as the first
    // cells of 64 rows spread over the picture do, and half as many again
    // for the cells where something does: the stream finds the hits of its
    // rare tests for no more draws than that at a time, and every hit it
    // finds costs memory to keep.
    const int32_t passes = params.rows + params.side;
    constexpr int32_t kSampledRows = 64;
    uint64_t sampledDraws = 0;
    for (int32_t n = 0; n < kSampledRows; ++n) {
      sampledDraws +=
          static_cast<uint64_t>(recipe.quietRun(1 + n * passes / kSampledRows, 1).pattern.stride);
    }
    const uint64_t cells = static_cast<uint64_t>(passes) * columns;
    DrawStream draws(random.state(), cells * sampledDraws * 3 / 2 / kSampledRows);
    RingLines lines(file, columns + 2);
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
  } else {
    return runPasses(params, file, progress, [&](int32_t i) {
      window.clearNewest();
      for (int16_t j = 1; j <= params.columns; ++j) recipe.pictureCell(random, window, i, j);
      if (i > params.side) {
        file.append(window.oldestText());
        file.endLine();
      }
      window.rotate();
    });
  }
}

// Ends the program: closes standard output, then the test file, and exits
// with status 0; or, after a failure, flushes and closes the test file,
// reports the failure on standard output and exits with its code.
[[noreturn]] void finishRun(Failure failure, FileWriter& file, FileWriter& progress);

// A write to a closed pipe or past the file-size limit must fail like any
// other write rather than end the process by a signal.
void ignoreWriteSignals();

// Runs the whole test: seeds the random source, creates the test file,
// writes it with the recipe's steps, and ends the program.
template <Recipe R>
[[noreturn]] void run(const TestParams& params, R& recipe) {
  ignoreWriteSignals();
  RandomSource random(params.seed);
  FileWriter file = FileWriter::create(
      params.name, RingLines::ringSizeFor(static_cast<size_t>(params.columns) + 2));
  FileWriter progress = FileWriter::standardOutput();
  if (!file.ok()) finishRun(file.failure(), file, progress);
  file.preallocate(fileSize(params));

  RowWindow window(params.side);
  if (!window.allocated()) {
    finishRun(Failure{kOutOfMemory, Operation::kAllocate, kRowWindow}, file, progress);
  }
  finishRun(generateTestFile(params, recipe, random, window, file, progress), file, progress);
}

}  // namespace testgen

#endif  // CORE_GENERATION_FRAME_H_
