// The periodic-background kind of recipe: templates and picture follow one
// fixed 0/1 pattern of row and column and depart from it only in defects,
// cells that show the inverse digit. Each template has at most one defect at
// a drawn position. In the picture a random defect schedules a partner cell
// further on, which becomes a defect when it is reached unless another random
// defect comes first. Tests differ only in the constants.

#ifndef RECIPES_PERIODIC_BACKGROUND_RECIPE_H_
#define RECIPES_PERIODIC_BACKGROUND_RECIPE_H_

#include <cstdint>
#include <cstring>

#include "core/random_source.h"
#include "patterns/cell_pattern.h"
#include "recipes/background_rows.h"
#include "recipes/cell_target.h"

namespace testgen {

struct PeriodicBackground {
  // The background at row r, column c is (r div rowDivisor + c div columnDivisor) mod 2.
  int rowDivisor;
  int columnDivisor;
  // A picture cell is a random defect when draw(defectBound) yields 0.
  uint16_t defectBound;
  // A defect at (i, j) moves the partner cell to column
  // j + columnOffset + 2 draw(columnBound), then row i + rowOffset + 2 draw(rowBound).
  int partnerColumnOffset;
  uint16_t partnerColumnBound;
  int partnerRowOffset;
  uint16_t partnerRowBound;
  // The template that never has a defect, or 0 for none.
  int templateWithoutDefect;
};

template <PeriodicBackground kPattern>
class PeriodicBackgroundRecipe {
 public:
  using Background = BackgroundRows<kPattern.rowDivisor, kPattern.columnDivisor>;

  // A cell makes one draw, and is a random defect where it meets the defect test.
  static constexpr CellPattern kQuietCell = cellPattern({{kPattern.defectBound, 0}});

  void startTemplate(RandomSource& random, int) { target_ = drawCellTarget(random); }

  int templateCell(RandomSource&, int k, int r, int c) {
    const bool defect = target_.is(r, c) && k != kPattern.templateWithoutDefect;
    return Background::value(r, c) ^ defect;
  }

  // The target keeps the values of the last template; nothing reads it
  // before the first defect sets it, since the flag is clear until then.
  void startPicture() { pairFlag_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    const bool defect = random.draw(kPattern.defectBound) == 0 || (pairFlag_ && target_.is(i, j));
    if (defect) {
      // Both partner draws are made on every defect, also when the flag has
      // just been cleared and the target will never be compared.
      pairFlag_ = !pairFlag_;
      target_.column =
          j + kPattern.partnerColumnOffset + 2 * random.draw(kPattern.partnerColumnBound);
      target_.row = i + kPattern.partnerRowOffset + 2 * random.draw(kPattern.partnerRowBound);
    }
    window.setCell(j, static_cast<char>('0' + (Background::value(i, j) ^ defect)));
  }

  // Only a pending partner cell is a defect whatever its draw.
  QuietRun quietRun(int32_t i, int16_t j) const {
    const bool partnerAhead = pairFlag_ && target_.row == i && target_.column >= j;
    return {kQuietCell, partnerAhead ? stopAt(target_.column) : QuietRun::kNoStop};
  }

  void startRow(char* row, int32_t i, int16_t columns) const {
    std::memcpy(row, background_.row(i), columns);
  }

  const char* quietLine(int32_t i, int16_t columns) { return background_.line(i, columns); }

 private:
  CellTarget target_;
  bool pairFlag_ = false;  // a partner cell is pending
  Background background_;
};

}  // namespace testgen

#endif  // RECIPES_PERIODIC_BACKGROUND_RECIPE_H_
