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
#include "patterns/cell_pattern.h"
#include "patterns/quiet_line.h"
#include "recipes/cell_target.h"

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
  static constexpr int kTemplateWithoutZeros = 13;
  // A cell pastes on a paste chance confirmed by the next draw, or in a
  // paste run on the run's own chance; else it is a one, or a zero where
  // its last draw meets the zero test.
  static constexpr DrawTest kPasteChance{4665, 0};
  static constexpr DrawTest kPasteConfirm{89, 0};
  static constexpr DrawTest kRunPaste{456, 0};
  static constexpr DrawTest kZero{10000, 0};
  // A plain one makes two draws, three in a paste run; where its last draw
  // meets the zero test it shows "0" instead, and nothing else happens.
  static constexpr CellPattern kPlainOne =
      withShownDigit(cellPattern({kPasteChance, kZero}), 1, '0');
  static constexpr CellPattern kPlainOneInRun =
      withShownDigit(cellPattern({kPasteChance, kRunPaste, kZero}), 2, '0');

  explicit Test11Recipe(Observer observer = Observer()) : observer_(observer) {}

  void startTemplate(RandomSource& random, int) { target_ = drawCellTarget(random); }

  // A template zero draws a fresh target: the next zero comes only if it
  // lies after this cell in the frame's order.
  int templateCell(RandomSource& random, int k, int r, int c) {
    const bool zero = target_.is(r, c) && k != kTemplateWithoutZeros;
    if (zero) target_ = drawCellTarget(random);
    store_.record(k, r, c, !zero);
    return !zero;
  }

  void startPicture() { pasteRun_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    const bool pastes = (drawMeets(random, kPasteChance) && drawMeets(random, kPasteConfirm)) ||
                        (pasteRun_ && drawMeets(random, kRunPaste));
    if (!pastes) {
      window.setCell(j, drawMeets(random, kZero) ? '0' : '1');
      return;
    }
    pasteDrawnTemplate(random, store_, kTest11Params.templates, Orientation::kHalfTurned, pasteRun_,
                       observer_, window, i, j);
  }

  QuietRun quietRun(int32_t, int16_t) const { return {pasteRun_ ? kPlainOneInRun : kPlainOne}; }

  void startRow(char* row, int32_t, int16_t columns) const { std::memset(row, '1', columns); }

  // A row of ones, cut to `columns` and ended.
  const char* quietLine(int32_t i, int16_t columns) {
    return ones_.get(columns, [&](char* out) { startRow(out, i, columns); });
  }

  const Observer& observer() const { return observer_; }

 private:
  TemplateStore store_{kTest11Params.side};
  CellTarget target_;
  bool pasteRun_ = false;
  Observer observer_;
  QuietLine ones_;
};

}  // namespace testgen

#endif  // RECIPES_TEST11_H_
