// What a recipe is: the four steps of one test that the generation frame
// calls, with whatever state the recipe keeps between them. The recipe
// decides each cell's digit; the frame decides where and when it lands.
//
//   void startTemplate(RandomSource&, int k);
//       before the first cell of template k; makes the template's own draws.
//   int templateCell(RandomSource&, int k, int r, int c);
//       the value, 0 or 1, of template k at row r, column c.
//   void startPicture();
//       once, after the last template and before the first picture row; no draws.
//   void pictureCell(Random&, Window&, int32_t i, int16_t j);
//       sets cell j of slot 0 of the window to "0" or "1" (Window::setCell),
//       and may paste into the older slots (pasteTemplate).
//
// All counters are 1-based. pictureCell is a template over the random source
// and the window, which the frame's reference path passes as RandomSource and
// RowWindow; the steps are called without virtual dispatch, so that the
// per-cell calls inline.

#ifndef CORE_RECIPE_H_
#define CORE_RECIPE_H_

#include <concepts>
#include <cstdint>

#include "core/random_source.h"
#include "core/row_window.h"

namespace testgen {

template <class R>
concept Recipe = requires(R recipe, RandomSource& random, RowWindow& window, int k, int r, int c,
                          int32_t i, int16_t j) {
  recipe.startTemplate(random, k);
  { recipe.templateCell(random, k, r, c) } -> std::convertible_to<int>;
  recipe.startPicture();
  recipe.pictureCell(random, window, i, j);
};

}  // namespace testgen

#endif  // CORE_RECIPE_H_
