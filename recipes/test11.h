// Test 11: templates of ones with a few template zeros at drawn positions
// (template 13 none), and a picture of ones with sparse zeros into which
// half-turned copies of the templates are pasted in paste runs.

#ifndef RECIPES_TEST11_H_
#define RECIPES_TEST11_H_

#include <cstdint>
#include <cstring>

#include "core/random_source.h"
#include "core/template_store.h"
#include "core/test_params.h"
#include "fast/output/quiet_line.h"
#include "fast/cell_pattern.h"

namespace testgen {

inline constexpr TestParams kTest11Params{.name = "control.11",
                                          .seed = 2110872,
                                          .rows = 100000,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

template <class Observer = NoPasteObserver>
class Test11Recipe {
 public:
  explicit Test11Recipe(Observer observer = Observer()) : observer_(observer) {}

  void startTemplate(RandomSource& random, int) { drawTargets(random); }

  // A template zero draws fresh targets: the next zero comes only if they lie
  // after this cell in the frame's order.
  int templateCell(RandomSource& random, int k, int r, int c) {
    const bool zero = r == rowTarget_ && c == columnTarget_ && k != kTemplateWithoutZeros;
    if (zero) drawTargets(random);
    store_.record(k, r, c, !zero);
    return !zero;
  }

  void startPicture() { pasteRun_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    const bool pastes =
        (random.draw(4665) == 0 && random.draw(89) == 0) || (pasteRun_ && random.draw(456) == 0);
    if (!pastes) {
      window.setCell(j, random.draw(10000) == 0 ? '0' : '1');
      return;
    }
    pasteDrawnTemplate(random, store_, kTest11Params.templates, Orientation::kHalfTurned, pasteRun_,
                       observer_, window, i, j);
  }

  // A plain one makes two draws, three in a paste run; where its last
  // draw, draw(10000), yields 0 it shows "0" instead, and nothing else happens.
  QuietRun quietRun(int32_t, int16_t) const { return {pasteRun_ ? kPlainOneInRun : kPlainOne}; }

  void startRow(char* row, int32_t, int16_t columns) const { std::memset(row, '1', columns); }

  // A row of ones, cut to `columns` and ended.
  const char* quietLine(int32_t i, int16_t columns) {
    return ones_.get(columns, [&](char* out) { startRow(out, i, columns); });
  }

  const Observer& observer() const { return observer_; }

 private:
  static constexpr int kTemplateWithoutZeros = 13;
  static constexpr CellPattern kPlainOne =
      withShownDigit(cellPattern({{4665, 0}, {10000, 0}}), 1, '0');
  static constexpr CellPattern kPlainOneInRun =
      withShownDigit(cellPattern({{4665, 0}, {456, 0}, {10000, 0}}), 2, '0');

  // Each target is the sum of four draw(50), div 4; the column comes first.
  void drawTargets(RandomSource& random) {
    columnTarget_ = sumOfDraws(random, 4, 50) / 4;
    rowTarget_ = sumOfDraws(random, 4, 50) / 4;
  }

  TemplateStore store_{kTest11Params.side};
  int32_t columnTarget_ = 0;
  int32_t rowTarget_ = 0;
  bool pasteRun_ = false;
  Observer observer_;
  QuietLine ones_;
};

}  // namespace testgen

#endif  // RECIPES_TEST11_H_
