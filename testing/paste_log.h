// Observes the pastes of a pasting recipe run in the test's own process, for
// the counts that show whether every draw was made in its order.

#ifndef TESTING_PASTE_LOG_H_
#define TESTING_PASTE_LOG_H_

#include <fcntl.h>

#include <cstdint>
#include <vector>

#include "testing/picture_paths.h"

namespace testgen {

struct PasteEvent {
  int32_t i;
  int16_t j;
  int k;
  bool startsRun;
};

struct PasteLog {
  void onPaste(int32_t i, int16_t j, int k, bool startsRun) {
    pastes.push_back({i, j, k, startsRun});
  }
  std::vector<PasteEvent> pastes;
};

// Runs the recipe through the whole frame, discarding the file and the
// progress lines, and returns the pastes it made.
template <template <class> class PastingRecipe>
std::vector<PasteEvent> pastesOf(const TestParams& params) {
  PastingRecipe<PasteLog> recipe;
  FileWriter file(::open("/dev/null", O_WRONLY), params.name, FileWriter::kBlockSize, false);
  FileWriter progress(::open("/dev/null", O_WRONLY), kStandardOutput, 4096, false);
  generateOnPath<PicturePath::kFast>(params, recipe, file, progress, processorExtensions());
  return recipe.observer().pastes;
}

}  // namespace testgen

#endif  // TESTING_PASTE_LOG_H_
