// The fast picture path: instead of calling the recipe once per cell, a
// scanner looks over the draws to come for the next cell where something
// happens, lets the recipe fill the quiet cells before it in one go, and hands
// that cell to the recipe's own pictureCell. The draws made are exactly those
// that the recipe's steps would make one by one.
//
// A scanning recipe adds two steps to the four of every recipe:
//
//   QuietRun quietRun(int32_t i, int16_t j) const;
//       how the cells from (i, j) on draw while nothing happens;
//   void fillQuiet(char* row, int32_t i, int16_t j, int16_t count, const uint16_t* upper);
//       writes the digits of `count` quiet cells from column j on, given the
//       upper halves of their draws;
//
// and accepts a DrawStream as the random source of pictureCell.

#ifndef SUPPORT_CELL_SCANNER_H_
#define SUPPORT_CELL_SCANNER_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "support/draw_stream.h"
#include "support/row_window.h"
#include "support/test_params.h"

// A test on one draw of a cell: the cell is no longer quiet when draw(bound)
// yields `value`. A bound of 0 tests nothing; a bound of 1 would always hold.
struct DrawTest {
  uint16_t bound = 0;
  uint16_t value = 0;
};

// How each cell of a quiet run draws: `stride` draws in a row, each with its
// test. With it, exact division by the bound: for every upper half h of a
// draw (0 .. 32768), h div bound = (h * multiplier) >> (16 + shift).
class CellPattern {
 public:
  static constexpr int kMaxStride = 3;

  struct Divisor {
    uint16_t multiplier = 0;
    int shift = 0;
  };

  // One test for each draw of the cell, in the order the cell makes them.
  constexpr CellPattern(std::initializer_list<DrawTest> tests)
      : stride_(static_cast<int>(tests.size())) {
    int offset = 0;
    for (const DrawTest& test : tests) {
      if (test.bound == 1) throw "a draw below 1 always yields 0";
      tests_[offset] = test;
      divisors_[offset] = divisorOf(test.bound);
      ++offset;
    }
  }

  int stride() const { return stride_; }
  const DrawTest& test(int offset) const { return tests_[offset]; }
  const Divisor& divisor(int offset) const { return divisors_[offset]; }

  // The smallest shift with 2^(shift+1) >= bound keeps the rounding error of
  // the multiplier below one unit for dividends up to 2^15.
  static constexpr Divisor divisorOf(uint16_t bound) {
    if (bound < 2) return Divisor{};
    int shift = 0;
    while ((2 << shift) < bound) ++shift;
    const uint32_t scale = uint32_t{1} << (16 + shift);
    return Divisor{static_cast<uint16_t>((scale + bound - 1) / bound), shift};
  }

 private:
  int stride_;
  std::array<DrawTest, kMaxStride> tests_{};
  std::array<Divisor, kMaxStride> divisors_{};
};

// What the cells from a given one on do while nothing happens.
struct QuietRun {
  const CellPattern& pattern;
  // A column at which something happens whatever the draws (a pending
  // partner cell, a fixed paste), or kNoStop.
  int16_t stop;
};

inline constexpr int16_t kNoStop = kMaxColumns + 1;

// The stop for a column that may lie right of the picture.
constexpr int16_t stopAt(int32_t column) {
  return column < kNoStop ? static_cast<int16_t>(column) : kNoStop;
}

// How many of the next `cells` cells, whose draws begin at `upper`, pass all
// their tests: the index of the first cell that fails one, or `cells`.
// REQUIRES: `upper` readable for cells * stride + 32 values.
size_t countQuietCells(const uint16_t* upper, size_t cells, const CellPattern& pattern);

// The portable form of countQuietCells, one draw after the other.
size_t countQuietCellsSerially(const uint16_t* upper, size_t cells, const CellPattern& pattern);

template <class R>
concept ScanningRecipe = requires(R recipe, const R constRecipe, DrawStream& draws,
                                  RowWindow& window, char* row, const uint16_t* upper,
                                  int32_t i, int16_t j) {
  { constRecipe.quietRun(i, j) } -> std::same_as<QuietRun>;
  recipe.fillQuiet(row, i, j, j, upper);
  recipe.pictureCell(draws, window, i, j);
};

// Generates row i into slot 0 of the window. Every column is written, so the
// buffer needs no clearing: bytes from `columns` on are never written at all.
template <ScanningRecipe R>
void scanRow(R& recipe, DrawStream& draws, RowWindow& window, int32_t i, int16_t columns) {
  char* row = window.newest();
  int16_t j = 1;
  while (j <= columns) {
    const QuietRun run = recipe.quietRun(i, j);
    const int stride = run.pattern.stride();
    const int16_t limit = static_cast<int16_t>(std::min<int>(run.stop, columns + 1) - j);
    const uint16_t* upper = draws.peek(static_cast<size_t>(limit) * stride);
    const auto quiet = static_cast<int16_t>(countQuietCells(upper, limit, run.pattern));
    recipe.fillQuiet(row, i, j, quiet, upper);
    draws.skip(static_cast<size_t>(quiet) * stride);
    j = static_cast<int16_t>(j + quiet);
    if (j <= columns) {
      recipe.pictureCell(draws, window, i, j);
      ++j;
    }
  }
}

#endif  // SUPPORT_CELL_SCANNER_H_
