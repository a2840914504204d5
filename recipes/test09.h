// Test 09: scattered zeros on a field of ones. Each template holds a chain of
// template zeros at drawn cells; the picture holds rare random zeros, each
// possibly followed by a partner zero up to 48 columns right and 36 rows down.

#ifndef RECIPES_TEST09_H_
#define RECIPES_TEST09_H_

#include <cstdint>
#include <cstring>

#include "core/random_source.h"
#include "core/test_params.h"
#include "fast/output/quiet_line.h"
#include "fast/cell_pattern.h"

namespace testgen {

inline constexpr TestParams kTest09Params{.name = "control.09",
                                          .seed = 2110872,
                                          .rows = 99899,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

class Test09Recipe {
 public:
  // A picture cell is a random zero when draw(kZeroBound) yields 0.
  static constexpr uint16_t kZeroBound = 34656;

  void startTemplate(RandomSource& random, int) { drawTargets(random); }

  // A template zero draws fresh targets: the next zero comes only if they lie
  // after this cell in the frame's order.
  int templateCell(RandomSource& random, int, int r, int c) {
    if (r != rowTarget_ || c != columnTarget_) return 1;
    drawTargets(random);
    return 0;
  }

  // The targets keep the values of the template phase; nothing reads them
  // before the first defect sets them, since the flag is clear until then.
  void startPicture() { pairFlag_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    // draw(34656) yields 0 only when the upper half of the state is 0,
    // about once in 32768 draws.
    const bool defect =
        random.draw(kZeroBound) == 0 || (pairFlag_ && j == columnTarget_ && i == rowTarget_);
    if (defect) {
      pairFlag_ = !pairFlag_;
      columnTarget_ = j + random.draw(49);
      rowTarget_ = i + random.draw(37);
    }
    window.setCell(j, defect ? '0' : '1');
  }

  // A cell makes one draw, and is a random zero where it meets the zero
  // test; only a pending partner cell is a zero whatever its draw.
  QuietRun quietRun(int32_t i, int16_t j) const {
    const bool partnerAhead = pairFlag_ && rowTarget_ == i && columnTarget_ >= j;
    return {kQuietCell, partnerAhead ? stopAt(columnTarget_) : QuietRun::kNoStop};
  }

  void startRow(char* row, int32_t, int16_t columns) const { std::memset(row, '1', columns); }

  // A row of ones, cut to `columns` and ended.
  const char* quietLine(int32_t i, int16_t columns) {
    return ones_.get(columns, [&](char* out) { startRow(out, i, columns); });
  }

 private:
  static constexpr CellPattern kQuietCell = cellPattern({{kZeroBound, 0}});

  // Each target is the sum of four draw(50), div 4; the column comes first.
  void drawTargets(RandomSource& random) {
    columnTarget_ = sumOfDraws(random, 4, 50) / 4;
    rowTarget_ = sumOfDraws(random, 4, 50) / 4;
  }

  int32_t columnTarget_ = 0;
  int32_t rowTarget_ = 0;
  bool pairFlag_ = false;  // a partner cell is pending
  QuietLine ones_;
};

}  // namespace testgen

#endif  // RECIPES_TEST09_H_
