#include "fast/walks/cell_digits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fast/draws/draw_lanes.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// The digits of cells of each stride, as many as fill whole vectors and
// leave every count of cells over, against the low bits of their draws.
TEST(WriteDigitsTest, LowBitOfEachCellsDigitDraw) {
  std::vector<uint16_t> draws(3 * 1000 + 64);
  uint32_t state = 36796489;
  fillUpperHalvesSerially(state, draws.data(), draws.size());
  for (size_t stride : {1, 2, 3}) {
    for (size_t cells : {0, 1, 15, 16, 17, 31, 32, 33, 999, 1000}) {
      std::string expected(cells, '.');
      for (size_t c = 0; c < cells; ++c)
        expected[c] = static_cast<char>('0' + draws[c * stride] % 2);
      for (const Extensions& level : forcedLevels()) {
        std::string row(cells + 1, '.');
        chooseCellDigitKernels(level).writeDigits(draws.data(), stride, cells, row.data());
        EXPECT_EQ(row, expected + ".")
            << "stride " << stride << ", " << cells << " cells, " << describe(level);
      }
    }
  }
}

}  // namespace

}  // namespace testgen
