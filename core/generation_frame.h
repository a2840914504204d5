// The skeleton that every generator runs: the header line, the template
// blocks, and the picture produced row by row through the row window, with a
// progress line every hundred passes. The recipe (core/recipe.h) decides each
// cell's digit; the frame decides where and when it lands in the file.
//
// This is the reference form of the picture phase, one call of pictureCell
// for every cell. The programs run a faster one (fast/fast_run.h) that
// writes the same bytes from the same steps.

#ifndef CORE_GENERATION_FRAME_H_
#define CORE_GENERATION_FRAME_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/failure.h"
#include "core/file_writer.h"
#include "core/random_source.h"
#include "core/recipe.h"
#include "core/row_window.h"
#include "core/test_params.h"

namespace testgen {

inline constexpr int32_t kProgressInterval = 100;

// The progress stream's block: every progress line of the longest run, each
// at most "100000" and CR LF, and a report line, so that the lines reach a
// file or a pipe in one write at the end.
inline constexpr size_t kLongestProgressLine = 8;
inline constexpr size_t kProgressBlockSize =
    (kMaxRows + kMaxSide) / kProgressInterval * kLongestProgressLine + kMaxReportLength;

// Writes "N M K S" and the line end.
void writeHeader(const TestParams& params, FileWriter& file);

// The size of the test file that `params` describes: the header line, the
// template blocks and the picture lines, every line ended by CR LF.
uint64_t fileSize(const TestParams& params);

// Writes `value` in decimal and the line end.
void writeCount(int32_t value, FileWriter& out);

// The header line and the template blocks, each S lines of the digits that
// the recipe's templateCell gives and an empty line; then startPicture.
// Stops at the first failure of the writer.
template <Recipe R>
std::optional<Failure> writeHeaderAndTemplates(const TestParams& params, R& recipe,
                                               RandomSource& random, FileWriter& file) {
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
  return std::nullopt;
}

// The passes of the picture phase, with a progress line every hundred:
// `pass` makes pass i and writes what it finishes. Stops at the first
// failure of either writer.
template <class Pass>
std::optional<Failure> runPasses(const TestParams& params, FileWriter& file, FileWriter& progress,
                                 Pass pass) {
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
  return std::nullopt;
}

// Writes the whole test file from the recipe's steps, one call of
// pictureCell a cell, and the progress lines. Returns the first failure of
// either writer, or no failure; stops at once when one fails. The caller
// closes the writers.
// REQUIRES: window.allocated(), window.side() == params.side.
template <Recipe R>
std::optional<Failure> generateTestFile(const TestParams& params, R& recipe, RandomSource& random,
                                        RowWindow& window, FileWriter& file, FileWriter& progress) {
  if (auto failure = writeHeaderAndTemplates(params, recipe, random, file)) return failure;
  // After pass i the oldest slot holds row i-S+1, which is written then: row
  // 1 and the rows after N+1 never reach the file.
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

// Ends the program: closes standard output, then the test file, and exits
// with status 0; or, after a failure, flushes and closes the test file,
// reports the failure on standard output and exits with its code. The
// report needs no memory: where the progress stream has no ring, it is
// written as it is.
[[noreturn]] void finishRun(std::optional<Failure> failure, FileWriter& file, FileWriter& progress);

// A write to a closed pipe or past the file-size limit must fail like any
// other write rather than end the process by a signal.
void ignoreWriteSignals();

}  // namespace testgen

#endif  // CORE_GENERATION_FRAME_H_
