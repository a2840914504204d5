// The fast picture path's scan of a row: instead of calling the recipe once
// per cell, a scanner walks the draws to come over the cells where nothing
// happens, writing the digits they show, and hands the next cell where
// something happens to the recipe's own pictureCell. The draws made are
// exactly those that the recipe's steps would make one by one. What a
// scanning recipe declares for it is in patterns/cell_pattern.h.

#ifndef FAST_WALKS_CELL_SCANNER_H_
#define FAST_WALKS_CELL_SCANNER_H_

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "fast/output/stand_in_window.h"
#include "fast/stream/draw_stream.h"
#include "fast/walks/quiet_walks.h"
#include "patterns/cell_pattern.h"

namespace testgen {

template <class R>
concept ScanningRecipe = requires(R recipe, const R constRecipe, DrawStream& draws,
                                  StandInWindow& window, char* row, int32_t i, int16_t j) {
  constRecipe.startRow(row, i, j);
  { constRecipe.quietRun(i, j) } -> std::same_as<QuietRun>;
  recipe.pictureCell(draws, window, i, j);
};

// Generates row i into slot 0 of the window from column j on, the columns
// before it written already, or standing in.
template <ScanningRecipe R>
void scanRowFrom(R& recipe, DrawStream& draws, StandInWindow& window, int32_t i, int16_t j,
                 int16_t columns) {
  // Slot 0, once a walk writes digits into it: walks that write none leave
  // a line that stands in for the row where it is.
  char* row = nullptr;
  while (j <= columns) {
    const QuietRun run = recipe.quietRun(i, j);
    const size_t limit = static_cast<size_t>(std::min<int>(run.stop, columns + 1) - j);
    if (row == nullptr && run.pattern.writesDigits()) row = window.newest();
    char* at = row == nullptr ? nullptr : row + j - 1;
    const size_t walked = walkQuietCells(draws, run.pattern, limit, at);
    setShownCells(window, run.pattern, draws, j);
    j = static_cast<int16_t>(j + walked);
    if (j <= columns) {
      recipe.pictureCell(draws, window, i, j);
      ++j;
    }
  }
}

// Generates row i into slot 0 of the window. Every column is written, so the
// buffer needs no clearing: bytes from `columns` on are never written at all.
template <ScanningRecipe R>
void scanRow(R& recipe, DrawStream& draws, StandInWindow& window, int32_t i, int16_t columns) {
  recipe.startRow(window.newest(), i, columns);
  scanRowFrom(recipe, draws, window, i, 1, columns);
}

// A scanning recipe that also has quietLine (patterns/cell_pattern.h): a row in
// which nothing happens is then not written into its slot, and goes out as
// its quiet line unless a paste changes it.
template <class R>
concept LineRecipe = ScanningRecipe<R> && requires(R recipe, int32_t i, int16_t columns) {
  { recipe.quietLine(i, columns) } -> std::same_as<const char*>;
};

// Row i after a first walk of quiet cells up to column j, its quiet line
// standing in for it: the walk's shown cells, then the rest of the row from
// column j on, where the walk stopped short of the row's end. Kept out of
// line, so that the step of a row in which nothing happens stays small
// enough to be inlined into the frame's pass.
template <LineRecipe R>
[[gnu::noinline]] void scanRowFromEvent(R& recipe, DrawStream& draws, StandInWindow& window,
                                        int32_t i, int16_t j, int16_t columns) {
  window.standIn(recipe.quietLine(i, columns), columns);
  setShownCells(window, recipe.quietRun(i, 1).pattern, draws, 1);
  if (j > columns) return;
  recipe.pictureCell(draws, window, i, j);
  scanRowFrom(recipe, draws, window, i, static_cast<int16_t>(j + 1), columns);
}

// scanRow, out of line for the same reason.
template <LineRecipe R>
[[gnu::noinline]] void scanRowOutOfLine(R& recipe, DrawStream& draws, StandInWindow& window,
                                        int32_t i, int16_t columns) {
  scanRow(recipe, draws, window, i, columns);
}

// Makes the draws of row i. Returns true when nothing happens in it: the
// row is its quiet line, and slot 0 is left as it was. Otherwise generates
// the row into slot 0 as scanRow does, its quiet line standing in for it
// as long as the cells where something happens show the line's digits and
// no paste reaches it.
template <LineRecipe R>
bool scanRowUnlessQuiet(R& recipe, DrawStream& draws, StandInWindow& window, int32_t i,
                        int16_t columns) {
  const QuietRun run = recipe.quietRun(i, 1);
  if (run.pattern.plan.walk != Walk::kRareCells &&
      run.pattern.plan.walk != Walk::kShownDigitCells) {
    scanRowOutOfLine(recipe, draws, window, i, columns);
    return false;
  }
  // Cells of this kind write nothing into the row while they are quiet.
  const size_t limit = static_cast<size_t>(std::min<int>(run.stop, columns + 1) - 1);
  const size_t quiet = walkQuietCells(draws, run.pattern, limit, nullptr);
  if (quiet == static_cast<size_t>(columns) &&
      (!run.pattern.showsDigits() || draws.shownCells().count == 0)) {
    return true;
  }
  scanRowFromEvent(recipe, draws, window, i, static_cast<int16_t>(1 + quiet), columns);
  return false;
}

}  // namespace testgen

#endif  // FAST_WALKS_CELL_SCANNER_H_
