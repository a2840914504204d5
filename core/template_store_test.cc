#include "core/template_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/generation_frame.h"
#include "testing/program_run.h"

namespace testgen {

namespace {

constexpr TestParams kSmall{
    .name = "small", .seed = 1, .rows = 4, .columns = 5, .templates = 2, .side = 3};

// Two templates whose turned copies differ from the upright ones.
const char* const kTemplates[2][3] = {
    {"100", "110", "011"},
    {"000", "000", "000"},
};

struct Paste {
  int32_t i;
  int16_t j;
  int k;
  Orientation orientation;
};

// Fills every cell with "." and makes the given pastes at their cells, so
// that the file shows exactly what the pastes left.
class PastingRecipe {
 public:
  explicit PastingRecipe(std::vector<Paste> pastes) : pastes_(std::move(pastes)) {}

  void startTemplate(RandomSource&, int) {}
  int templateCell(RandomSource&, int k, int r, int c) {
    const int value = kTemplates[k - 1][r - 1][c - 1] - '0';
    store_.record(k, r, c, value);
    return value;
  }
  void startPicture() {}
  template <class Window>
  void pictureCell(RandomSource&, Window& window, int32_t i, int16_t j) {
    window.newest()[j - 1] = '.';
    for (const Paste& paste : pastes_) {
      if (paste.i == i && paste.j == j)
        pasteTemplate(store_, window, paste.k, j, paste.orientation);
    }
  }

 private:
  std::vector<Paste> pastes_;
  TemplateStore store_{kSmall.side};
};

// The picture lines (rows 2 .. 5) that the frame writes for `pastes`.
std::string pictureAfter(std::vector<Paste> pastes) {
  TemporaryDirectory folder;
  const std::string path = folder.file("small");
  {
    FileWriter file(::open(path.c_str(), O_WRONLY | O_CREAT, 0644), "small", 64, false);
    FileWriter progress(::open("/dev/null", O_WRONLY), kStandardOutput, 64, false);
    PastingRecipe recipe(std::move(pastes));
    RandomSource random(kSmall.seed);
    RowWindow window(kSmall.side);
    EXPECT_FALSE(generateTestFile(kSmall, recipe, random, window, file, progress));
    file.close();
  }
  const std::string content = readFile(path);
  const size_t templatesEnd = 9 + 2 * (3 * 5 + 2);  // header "4 5 2 3", two blocks
  std::string picture;
  for (size_t at = templatesEnd; at < content.size(); at += 7)
    picture += content.substr(at, 5) + "|";
  return picture;
}

TEST(TemplateStoreTest, RecordsCells) {
  TemplateStore store(3);
  store.record(2, 3, 1, 1);
  store.record(2, 3, 2, 0);
  EXPECT_EQ(std::string(store.digits(2, 3, Orientation::kUpright), 2), "10");
  EXPECT_EQ(std::string(store.digits(2, 3, Orientation::kHalfTurned) + 1, 2), "01");
}

TEST(PasteTemplateTest, WhatReachesTheFile) {
  constexpr Orientation kUp = Orientation::kUpright;
  constexpr Orientation kTurned = Orientation::kHalfTurned;
  struct Case {
    const char* name;
    std::vector<Paste> pastes;
    const char* picture;  // rows 2 .. 5
  } cases[] = {
      {"nothing", {}, ".....|.....|.....|.....|"},
      // A full paste covers rows i-2 .. i, columns j-2 .. j.
      {"upright", {{4, 4, 1, kUp}}, ".100.|.110.|.011.|.....|"},
      {"turned", {{4, 4, 1, kTurned}}, ".110.|.011.|.001.|.....|"},
      // At column 1 only the first column of the picture is written: the
      // template's last column upright, its first column bottom up turned.
      {"upright at column 1", {{4, 1, 1, kUp}}, "0....|0....|1....|.....|"},
      {"turned at column 1", {{4, 1, 1, kTurned}}, "0....|1....|1....|.....|"},
      // Row 1 and the rows above it never reach the file.
      {"in row 1", {{1, 3, 1, kUp}}, ".....|.....|.....|.....|"},
      {"in row 2", {{2, 3, 1, kUp}}, "011..|.....|.....|.....|"},
      // A paste in a pass after the last written row still reaches it.
      {"after the last row", {{6, 3, 1, kUp}}, ".....|.....|100..|110..|"},
      // The later paste wins where two overlap.
      {"overlapping", {{4, 4, 1, kUp}, {5, 5, 2, kUp}}, ".100.|.1000|.0000|..000|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureAfter(c.pastes), c.picture) << c.name;
  }
}

}  // namespace

}  // namespace testgen
