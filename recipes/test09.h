// Test 09: scattered zeros on a field of ones. Each template holds a chain of
// template zeros at drawn cells; the picture holds rare random zeros, each
// possibly followed by a partner zero up to 48 columns right and 36 rows down.

#ifndef RECIPES_TEST09_H_
#define RECIPES_TEST09_H_

#include <cstdint>
#include <cstring>

#include "core/random_source.h"
#include "core/test_params.h"
#include "patterns/cell_pattern.h"
#include "patterns/quiet_line.h"
#include "recipes/cell_target.h"

namespace testgen {

inline constexpr TestParams kTest09Params{.name = "control.09",
                                          .seed = 2110872,
                                          .rows = 99899,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

class Test09Recipe {
 public:
  // A picture cell is a random zero where its draw meets the zero test.
  static constexpr DrawTest kZero{34656, 0};
  // A cell makes one draw, and is a random zero where it meets the zero test.
  static constexpr CellPattern kQuietCell = cellPattern({kZero});

  void startTemplate(RandomSource& random, int) { target_ = drawCellTarget(random); }

  // A template zero draws a fresh target: the next zero comes only if it
  // lies after this cell in the frame's order.
  int templateCell(RandomSource& random, int, int r, int c) {
    if (!target_.is(r, c)) return 1;
    target_ = drawCellTarget(random);
    return 0;
  }

  // The target keeps the values of the template phase; nothing reads it
  // before the first defect sets it, since the flag is clear until then.
  void startPicture() { pairFlag_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    // The zero test is met only when the upper half of the state is 0,
    // about once in 32768 draws, its bound being above 32768.
    const bool defect = drawMeets(random, kZero) || (pairFlag_ && target_.is(i, j));
    if (defect) {
      pairFlag_ = !pairFlag_;
      target_.column = j + random.draw(49);
      target_.row = i + random.draw(37);
    }
    window.setCell(j, defect ? '0' : '1');
  }

  // Only a pending partner cell is a zero whatever its draw.
  QuietRun quietRun(int32_t i, int16_t j) const {
    const bool partnerAhead = pairFlag_ && target_.row == i && target_.column >= j;
    return {kQuietCell, partnerAhead ? stopAt(target_.column) : QuietRun::kNoStop};
  }

  void startRow(char* row, int32_t, int16_t columns) const { std::memset(row, '1', columns); }

  // A row of ones, cut to `columns` and ended.
  const char* quietLine(int32_t i, int16_t columns) {
    return ones_.get(columns, [&](char* out) { startRow(out, i, columns); });
  }

 private:
  CellTarget target_;
  bool pairFlag_ = false;  // a partner cell is pending
  QuietLine ones_;
};

}  // namespace testgen

#endif  // RECIPES_TEST09_H_
