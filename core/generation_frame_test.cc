#include "core/generation_frame.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "testing/program_run.h"

namespace testgen {

namespace {

constexpr TestParams kTiny{
    .name = "tiny", .seed = 1, .rows = 250, .columns = 5, .templates = 2, .side = 3};

// Fills row i with the digit of i mod 10, so that every line of the file
// shows which row it is. In pass 7 it also marks the two older slots that
// will still be written.
class TinyRecipe {
 public:
  void startTemplate(RandomSource&, int k) {
    EXPECT_EQ(k, templatesStarted_ + 1);
    ++templatesStarted_;
  }
  int templateCell(RandomSource&, int k, int r, int c) {
    EXPECT_EQ(k, templatesStarted_);
    ++templateCells_;
    return (k + r + c) % 2;
  }
  void startPicture() { pictureStarted_ = true; }
  template <class Window>
  void pictureCell(RandomSource&, Window& window, int32_t i, int16_t j) {
    EXPECT_TRUE(pictureStarted_);
    EXPECT_EQ(int64_t{i} * kTiny.columns + j, ++pictureCells_ + kTiny.columns) << "out of order";
    window.setCell(j, static_cast<char>('0' + i % 10));
    if (i == 7 && j == kTiny.columns) {
      window.slot(-2)[0] = 'X';  // row 5, the oldest, written at the end of this pass
      window.slot(-1)[1] = 'Y';  // row 6
    }
  }

  int templatesStarted_ = 0;
  int templateCells_ = 0;
  bool pictureStarted_ = false;
  int64_t pictureCells_ = 0;
};

// The file that the frame must write for TinyRecipe, built line by line.
std::string expectedTinyFile() {
  std::string file = "250 5 2 3\r\n";
  for (int k = 1; k <= kTiny.templates; ++k) {
    for (int r = 1; r <= kTiny.side; ++r) {
      for (int c = 1; c <= kTiny.side; ++c) file += static_cast<char>('0' + (k + r + c) % 2);
      file += "\r\n";
    }
    file += "\r\n";
  }
  for (int row = 2; row <= kTiny.rows + 1; ++row) {
    std::string line(kTiny.columns, static_cast<char>('0' + row % 10));
    if (row == 5) line[0] = 'X';
    if (row == 6) line[1] = 'Y';
    file += line + "\r\n";
  }
  return file;
}

class GenerationFrameTest : public testing::Test {
 protected:
  std::optional<Failure> generate(TinyRecipe& recipe, const TestParams& params = kTiny) {
    FileWriter file(::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), "tiny",
                    FileWriter::kBlockSize, false);
    FileWriter progress(::open(progressPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        kStandardOutput, 64, false);
    RandomSource random(params.seed);
    RowWindow window(params.side);
    const std::optional<Failure> failure =
        generateTestFile(params, recipe, random, window, file, progress);
    file.close();
    progress.close();
    return failure;
  }

  TemporaryDirectory folder_;
  const std::string filePath_ = folder_.file("tiny");
  const std::string progressPath_ = folder_.file("progress");
};

TEST_F(GenerationFrameTest, WritesLayoutAndDelayedRows) {
  TinyRecipe recipe;
  EXPECT_FALSE(generate(recipe));
  EXPECT_EQ(readFile(filePath_), expectedTinyFile());
  EXPECT_EQ(recipe.templateCells_, kTiny.templates * kTiny.side * kTiny.side);
  // Row 1 and rows N+2 .. N+S are generated in full though never written.
  EXPECT_EQ(recipe.pictureCells_, int64_t{kTiny.rows + kTiny.side} * kTiny.columns);
}

TEST(FileSizeTest, HeaderTemplatesAndPicture) {
  struct Case {
    TestParams params;
    uint64_t size;
  } cases[] = {
      // "250 5 2 3" (11 bytes), 2 templates of 3 lines and an empty one, 250 rows.
      {kTiny, 11 + 2 * (3 * 5 + 2) + 250 * 7},
      // The sizes of control.12 and control.06.
      {{.name = "", .seed = 0, .rows = 100000, .columns = 1000, .templates = 20, .side = 50},
       100252059},
      {{.name = "", .seed = 0, .rows = 10000, .columns = 998, .templates = 15, .side = 30},
       10014447},
  };
  for (const Case& c : cases) EXPECT_EQ(fileSize(c.params), c.size) << c.params.rows << " rows";
}

TEST_F(GenerationFrameTest, ProgressEveryHundredPasses) {
  TinyRecipe recipe;
  generate(recipe);
  EXPECT_EQ(readFile(progressPath_), "100\r\n200\r\n");  // 253 passes
}

TEST_F(GenerationFrameTest, StopsAtFirstFailedWrite) {
  TinyRecipe recipe;
  FileWriter file(::open("/dev/full", O_WRONLY), "full", 16, false);
  FileWriter progress(::open(progressPath_.c_str(), O_WRONLY | O_CREAT, 0644), kStandardOutput, 64,
                      false);
  RandomSource random(1);
  RowWindow window(kTiny.side);
  const std::optional<Failure> failure =
      generateTestFile(kTiny, recipe, random, window, file, progress);
  progress.close();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ENOSPC);
  EXPECT_EQ(failure->target, "full");
  // The header and first template block fill the first block; the
  // failure is seen before any picture pass.
  EXPECT_FALSE(recipe.pictureStarted_);
  EXPECT_EQ(readFile(progressPath_), "");
}

}  // namespace

}  // namespace testgen
