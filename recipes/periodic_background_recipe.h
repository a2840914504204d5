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
#include "fast/output/quiet_line.h"
#include "fast/cell_pattern.h"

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
  static constexpr int background(int32_t r, int32_t c) {
    return (r / kPattern.rowDivisor + c / kPattern.columnDivisor) % 2;
  }

  PeriodicBackgroundRecipe() {
    for (int phase = 0; phase < 2; ++phase) {
      for (int c = 1; c <= kMaxColumns; ++c) {
        backgroundRows_[phase][c - 1] =
            static_cast<char>('0' + background(phase * kPattern.rowDivisor, c));
      }
    }
  }

  void startTemplate(RandomSource& random, int) {
    columnTarget_ = drawTarget(random);
    rowTarget_ = drawTarget(random);
  }

  int templateCell(RandomSource&, int k, int r, int c) {
    const bool defect =
        r == rowTarget_ && c == columnTarget_ && k != kPattern.templateWithoutDefect;
    return background(r, c) ^ defect;
  }

  // The targets keep the values of the last template; nothing reads them
  // before the first defect sets them, since the flag is clear until then.
  void startPicture() { pairFlag_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    const bool defect = random.draw(kPattern.defectBound) == 0 ||
                        (pairFlag_ && j == columnTarget_ && i == rowTarget_);
    if (defect) {
      // Both partner draws are made on every defect, also when the flag has
      // just been cleared and the targets will never be compared.
      pairFlag_ = !pairFlag_;
      columnTarget_ =
          j + kPattern.partnerColumnOffset + 2 * random.draw(kPattern.partnerColumnBound);
      rowTarget_ = i + kPattern.partnerRowOffset + 2 * random.draw(kPattern.partnerRowBound);
    }
    window.setCell(j, static_cast<char>('0' + (background(i, j) ^ defect)));
  }

  // A cell makes one draw, and is a random defect where it meets the defect
  // test; only a pending partner cell is a defect whatever its draw.
  QuietRun quietRun(int32_t i, int16_t j) const {
    const bool partnerAhead = pairFlag_ && rowTarget_ == i && columnTarget_ >= j;
    return {kQuietCell, partnerAhead ? stopAt(columnTarget_) : QuietRun::kNoStop};
  }

  void startRow(char* row, int32_t i, int16_t columns) const {
    std::memcpy(row, backgroundRows_[i / kPattern.rowDivisor % 2], columns);
  }

  // The background rows of both phases, cut to `columns` and ended.
  const char* quietLine(int32_t i, int16_t columns) {
    const int phase = i / kPattern.rowDivisor % 2;
    return backgroundLines_[phase].get(
        columns, [&](char* out) { std::memcpy(out, backgroundRows_[phase], columns); });
  }

 private:
  static constexpr CellPattern kQuietCell = cellPattern({{kPattern.defectBound, 0}});

  // The sum of four draw(50), div 4: a value in 0 .. 49, where 0 matches no cell.
  static int32_t drawTarget(RandomSource& random) { return sumOfDraws(random, 4, 50) / 4; }

  int32_t columnTarget_ = 0;
  int32_t rowTarget_ = 0;
  bool pairFlag_ = false;  // a partner cell is pending
  // The background of the rows whose phase r div rowDivisor mod 2 is 0 and 1.
  char backgroundRows_[2][kMaxColumns];
  QuietLine backgroundLines_[2];
};

}  // namespace testgen

#endif  // RECIPES_PERIODIC_BACKGROUND_RECIPE_H_
