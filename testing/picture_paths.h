// A test file generated in the test's own process on either picture path:
// the reference form, one call of pictureCell a cell, or the fast path that
// the programs run, at any level of extensions.

#ifndef TESTING_PICTURE_PATHS_H_
#define TESTING_PICTURE_PATHS_H_

#include <optional>

#include "core/failure.h"
#include "core/file_writer.h"
#include "core/generation_frame.h"
#include "core/random_source.h"
#include "core/row_window.h"
#include "core/test_params.h"
#include "cpu/extensions.h"
#include "fast/fast_run.h"
#include "fast/kernels/kernel_table.h"
#include "fast/output/stand_in_window.h"

namespace testgen {

enum class PicturePath { kFast, kReference };

// Writes the whole test file of `params` with `recipe` into `file`, and the
// progress lines into `progress`; returns the first failure of either.
template <PicturePath kPath, class R>
std::optional<Failure> generateOnPath(const TestParams& params, R& recipe, FileWriter& file,
                                      FileWriter& progress, const Extensions& extensions) {
  RandomSource random(params.seed);
  if constexpr (kPath == PicturePath::kFast) {
    FastPictureMemory memory(params, recipe, chooseKernels(extensions), file);
    return generateTestFileFast(params, recipe, random, memory, file, progress);
  } else {
    RowWindow window(params.side);
    return generateTestFile(params, recipe, random, window, file, progress);
  }
}

}  // namespace testgen

#endif  // TESTING_PICTURE_PATHS_H_
