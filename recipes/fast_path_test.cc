// The fast picture path against the reference path, cell by cell: every
// recipe, on small pictures and on seeds other than its own, must write the
// same bytes both ways.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "recipes/test06.h"
#include "recipes/test08.h"
#include "recipes/test09.h"
#include "recipes/test10.h"
#include "recipes/test11.h"
#include "recipes/test12.h"
#include "recipes/test13.h"
#include "testing/extension_levels.h"
#include "testing/picture_paths.h"
#include "testing/program_run.h"

namespace testgen {

namespace {

template <PicturePath kPath, class R>
std::string generated(const TestParams& params, const Extensions& extensions = {}) {
  TemporaryDirectory folder;
  const std::string path = folder.file("out");
  {
    R recipe;
    FileWriter file(::open(path.c_str(), O_WRONLY | O_CREAT, 0644), "out", FileWriter::kBlockSize,
                    false);
    FileWriter progress(::open("/dev/null", O_WRONLY), kStandardOutput, 64, false);
    EXPECT_FALSE(generateOnPath<kPath>(params, recipe, file, progress, extensions));
    file.close();
  }
  return readFile(path);
}

// Runs both paths on `params` with each seed and number of columns.
template <class R>
void expectSamePicture(TestParams params, int32_t rows) {
  static_assert(ScanningRecipe<R>);
  params.rows = rows;
  for (uint32_t seed : {params.seed, 1u, 0x80000000u, 0xDEADBEEFu}) {
    for (int16_t columns : {int16_t{1}, int16_t{29}, int16_t{kMaxColumns}}) {
      params.seed = seed;
      params.columns = columns;
      const std::string reference = generated<PicturePath::kReference, R>(params);
      EXPECT_GT(reference.size(), static_cast<size_t>(rows) * columns);
      for (const Extensions& level : testedLevels()) {
        const std::string fast = generated<PicturePath::kFast, R>(params, level);
        EXPECT_TRUE(fast == reference) << params.name << " seed " << seed << ", " << columns
                                       << " columns, " << describe(level.vectors);
      }
    }
  }
}

TEST(FastPathTest, PeriodicBackground) {
  expectSamePicture<Test08Recipe>(kTest08Params, 3000);
  expectSamePicture<Test10Recipe>(kTest10Params, 3000);
  expectSamePicture<Test12Recipe>(kTest12Params, 3000);
}

TEST(FastPathTest, ScatteredZeros) { expectSamePicture<Test09Recipe>(kTest09Params, 3000); }

TEST(FastPathTest, Pasting) {
  expectSamePicture<Test06Recipe<>>(kTest06Params, 3000);
  expectSamePicture<Test11Recipe<>>(kTest11Params, 3000);
}

// Its bands lie at fixed rows; this covers the first three of them.
TEST(FastPathTest, Composite) { expectSamePicture<Test13Recipe<>>(kTest13Params, 10100); }

// Each pattern of each recipe takes the fastest walk there is for it: a
// change to a pattern that moves it onto a slower walk shows here.
TEST(FastPathTest, EachPatternTakesItsWalk) {
  struct Case {
    const char* name;
    const CellPattern& pattern;
    Walk walk;
  };
  const Case cases[] = {
      {"06 plain", Test06Recipe<>::kPlainCell, Walk::kDrawnDigitCells},
      {"06 plain in a run", Test06Recipe<>::kPlainCellInRun, Walk::kDrawnDigitCells},
      {"08", Test08Recipe::kQuietCell, Walk::kRareCells},
      {"09", Test09Recipe::kQuietCell, Walk::kRareCells},
      {"10", Test10Recipe::kQuietCell, Walk::kRareCells},
      {"11 plain", Test11Recipe<>::kPlainOne, Walk::kShownDigitCells},
      {"11 plain in a run", Test11Recipe<>::kPlainOneInRun, Walk::kShownDigitCells},
      {"12", Test12Recipe::kQuietCell, Walk::kRareCells},
      {"13 pattern", Test13Recipe<>::kPatternCell, Walk::kPairedLongCells},
      {"13 pattern in a run", Test13Recipe<>::kPatternCellInRun, Walk::kShiftingLongCells},
      {"13 sparse", Test13Recipe<>::kSparseCell, Walk::kPairedLongCells},
      {"13 sparse in a run", Test13Recipe<>::kSparseCellInRun, Walk::kShiftingLongCells},
      {"13 quiet", Test13Recipe<>::kQuietCell, Walk::kRareCells},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pattern.plan.walk, c.walk) << c.name;
}

}  // namespace

}  // namespace testgen
