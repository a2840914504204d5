// Test 06, the random test: 15 templates of 30 x 30 random digits and a
// picture of random digits into which upright copies of the templates are
// pasted in paste runs, one of them always at cell (30, 30).

#ifndef RECIPES_TEST06_H_
#define RECIPES_TEST06_H_

#include <cstdint>

#include "core/random_source.h"
#include "core/template_store.h"
#include "core/test_params.h"
#include "patterns/cell_pattern.h"

namespace testgen {

inline constexpr TestParams kTest06Params{.name = "control.06",
                                          .seed = 36796489,
                                          .rows = 10000,
                                          .columns = 998,
                                          .templates = 15,
                                          .side = 30};

template <class Observer = NoPasteObserver>
class Test06Recipe {
 public:
  // The cell whose paste is made whatever its draws: its bottom-right corner.
  static constexpr int32_t kFixedPasteRow = 30;
  static constexpr int16_t kFixedPasteColumn = 30;
  // A cell pastes on a paste chance confirmed by the next draw, or in a
  // paste run on the run's own chance.
  static constexpr DrawTest kPasteChance{4665, 0};
  static constexpr DrawTest kPasteConfirm{10, 0};
  static constexpr DrawTest kRunPaste{4056, 0};
  // A plain cell makes two draws, three in a paste run; its digit is its
  // last draw, draw(2).
  static constexpr CellPattern kPlainCell = withDigit(cellPattern({kPasteChance, {}}), 1);
  static constexpr CellPattern kPlainCellInRun =
      withDigit(cellPattern({kPasteChance, kRunPaste, {}}), 2);

  explicit Test06Recipe(Observer observer = Observer()) : observer_(observer) {}

  // Eight draws whose values nothing reads; they only move the stream on.
  void startTemplate(RandomSource& random, int) {
    for (int n = 0; n < 8; ++n) random.draw(30);
  }

  int templateCell(RandomSource& random, int k, int r, int c) {
    const int value = random.draw(2);
    store_.record(k, r, c, value);
    return value;
  }

  void startPicture() { pasteRun_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    // Each draw is made only when the test before it has not yet decided.
    const bool pastes = (drawMeets(random, kPasteChance) && drawMeets(random, kPasteConfirm)) ||
                        (pasteRun_ && drawMeets(random, kRunPaste)) ||
                        (i == kFixedPasteRow && j == kFixedPasteColumn);
    if (!pastes) {
      window.setCell(j, static_cast<char>('0' + random.draw(2)));
      return;
    }
    pasteDrawnTemplate(random, store_, kTest06Params.templates, Orientation::kUpright, pasteRun_,
                       observer_, window, i, j);
  }

  QuietRun quietRun(int32_t i, int16_t j) const {
    const bool fixedPasteAhead = i == kFixedPasteRow && j <= kFixedPasteColumn;
    return {pasteRun_ ? kPlainCellInRun : kPlainCell,
            fixedPasteAhead ? kFixedPasteColumn : QuietRun::kNoStop};
  }

  void startRow(char*, int32_t, int16_t) const {}

  const Observer& observer() const { return observer_; }

 private:
  TemplateStore store_{kTest06Params.side};
  bool pasteRun_ = false;
  Observer observer_;
};

}  // namespace testgen

#endif  // RECIPES_TEST06_H_
