// Test 13, the composite test: templates of four kinds (a fixed zero,
// scattered zeros, chained zeros, none) and a picture cut by row into three
// bands: the background (r + c div 2) mod 2 with defect pairs, noise and
// upright pastes; ones with sparse zeros, noise and pastes; and a quiet band
// of ones with very rare zeros.

#ifndef RECIPES_TEST13_H_
#define RECIPES_TEST13_H_

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/random_source.h"
#include "core/template_store.h"
#include "core/test_params.h"
#include "patterns/cell_pattern.h"
#include "patterns/quiet_line.h"
#include "recipes/background_rows.h"
#include "recipes/cell_target.h"

namespace testgen {

inline constexpr TestParams kTest13Params{.name = "control.13",
                                          .seed = 36796489,
                                          .rows = 100000,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

enum class Band { kPattern, kSparse, kQuiet };

// The rows where the bands start: the pattern band from row 1, the sparse
// band, the quiet band, and the pattern band again up to the last row.
inline constexpr int32_t kSparseBandStart = 6666;
inline constexpr int32_t kQuietBandStart = 10000;
inline constexpr int32_t kLastPatternBandStart = 83340;

// The band of row i.
constexpr Band bandOf(int32_t i) {
  if (i < kSparseBandStart || i >= kLastPatternBandStart) return Band::kPattern;
  return i < kQuietBandStart ? Band::kSparse : Band::kQuiet;
}

template <class Observer = NoPasteObserver>
class Test13Recipe {
 public:
  static constexpr int kLastScattered = 5;
  static constexpr int kTemplateWithoutZeros = 13;
  // Template 1's one zero.
  static constexpr int kFixedZeroRow = 10;
  static constexpr int kFixedZeroColumn = 15;
  // The cell whose noise pastes whatever its draws: its bottom-right corner.
  static constexpr int32_t kFixedPasteRow = 30;
  static constexpr int16_t kFixedPasteColumn = 30;

  // A random defect of the pattern band, and a zero of the sparse and the
  // quiet band.
  static constexpr DrawTest kPatternDefect{30000, 0};
  static constexpr DrawTest kSparseZero{10000, 0};
  static constexpr DrawTest kQuietZero{60000, 0};
  // A cell of the pattern and sparse bands is a noise cell on the noise
  // test; a noise cell pastes on a paste chance confirmed by the next draw,
  // or while the pair flag is set on the run's own chance.
  static constexpr DrawTest kNoise{10, 5};
  static constexpr DrawTest kPasteChance{4660, 0};
  static constexpr DrawTest kPasteConfirm{10, 0};
  static constexpr DrawTest kRunPaste{4056, 0};
  // While nothing happens a cell of the pattern and sparse bands makes two
  // draws, or four for a noise cell (five while the pair flag is set), and
  // a cell of the quiet band one. A noise cell that does not paste shows
  // draw(2).
  static constexpr CellPattern kPatternCell =
      withLongCells(cellPattern({kPatternDefect, {}}), 1, kNoise, {kPasteChance, {}});
  static constexpr CellPattern kPatternCellInRun =
      withLongCells(cellPattern({kPatternDefect, {}}), 1, kNoise, {kPasteChance, kRunPaste, {}});
  static constexpr CellPattern kSparseCell =
      withLongCells(cellPattern({kSparseZero, {}}), 1, kNoise, {kPasteChance, {}});
  static constexpr CellPattern kSparseCellInRun =
      withLongCells(cellPattern({kSparseZero, {}}), 1, kNoise, {kPasteChance, kRunPaste, {}});
  static constexpr CellPattern kQuietCell = cellPattern({kQuietZero});

  using Background = BackgroundRows<1, 2>;  // the pattern band's, (i + j div 2) mod 2

  explicit Test13Recipe(Observer observer = Observer()) : observer_(observer) {}

  // All nine draws are made for every template, also where nothing reads them.
  void startTemplate(RandomSource& random, int) {
    target_.column = sumOfDraws(random, 5, 50) / 5;
    target_.row = sumOfDraws(random, 4, 50) / 4;
  }

  int templateCell(RandomSource& random, int k, int r, int c) {
    int value = 1;
    if (k <= kLastScattered) {
      // Template 1 makes the draws too, but has its one zero at a fixed place.
      const bool drawnZero = random.draw(301) == 0 && k != 1;
      value = drawnZero || (k == 1 && r == kFixedZeroRow && c == kFixedZeroColumn) ? 0 : 1;
    } else if (k != kTemplateWithoutZeros && target_.is(r, c)) {
      // The next zero of the chain: the row target grows from the new column target.
      value = 0;
      target_.column += sumOfDraws(random, 3, 50) / 7;
      target_.row = target_.column + sumOfDraws(random, 4, 50) / 8;
    }
    store_.record(k, r, c, value);
    return value;
  }

  void startPicture() { pairFlag_ = false; }

  template <class Random, class Window>
  void pictureCell(Random& random, Window& window, int32_t i, int16_t j) {
    switch (bandOf(i)) {
      case Band::kPattern: {
        const bool defect = drawMeets(random, kPatternDefect) || (pairFlag_ && target_.is(i, j));
        if (defect) {
          pairFlag_ = !pairFlag_;
          target_.column = j + 2 * random.draw(1);  // yields 0 but is still drawn
          target_.row = i + 10 + 2 * random.draw(10);
        }
        window.setCell(j, static_cast<char>('0' + (Background::value(i, j) ^ defect)));
        noise(random, window, i, j);
        return;
      }
      case Band::kSparse:
        window.setCell(j, drawMeets(random, kSparseZero) ? '0' : '1');
        noise(random, window, i, j);
        return;
      case Band::kQuiet:
        window.setCell(j, drawMeets(random, kQuietZero) ? '0' : '1');
        return;
    }
  }

  // A pending partner cell of the pattern band is a defect whatever its
  // draws, and the noise cell of the fixed paste pastes.
  QuietRun quietRun(int32_t i, int16_t j) const {
    const bool fixedPasteAhead = i == kFixedPasteRow && j <= kFixedPasteColumn;
    const int16_t fixedPaste = fixedPasteAhead ? kFixedPasteColumn : QuietRun::kNoStop;
    switch (bandOf(i)) {
      case Band::kPattern: {
        const bool partnerAhead = pairFlag_ && target_.row == i && target_.column >= j;
        const int16_t partner = partnerAhead ? stopAt(target_.column) : QuietRun::kNoStop;
        return {pairFlag_ ? kPatternCellInRun : kPatternCell, std::min(partner, fixedPaste)};
      }
      case Band::kSparse:
        return {pairFlag_ ? kSparseCellInRun : kSparseCell};
      case Band::kQuiet:
        break;
    }
    return {kQuietCell};
  }

  void startRow(char* row, int32_t i, int16_t columns) const {
    if (bandOf(i) == Band::kPattern) {
      std::memcpy(row, background_.row(i), columns);
    } else {
      std::memset(row, '1', columns);
    }
  }

  // Row i as startRow writes it, cut to `columns` and ended: the pattern
  // band's background of its phase, or ones.
  const char* quietLine(int32_t i, int16_t columns) {
    if (bandOf(i) == Band::kPattern) return background_.line(i, columns);
    return ones_.get(columns, [&](char* out) { std::memset(out, '1', columns); });
  }

  const Observer& observer() const { return observer_; }

 private:
  // One cell in ten of the pattern and sparse bands is a noise cell or a
  // paste; the set pair flag adds a paste chance, making paste runs.
  template <class Random, class Window>
  void noise(Random& random, Window& window, int32_t i, int16_t j) {
    if (!drawMeets(random, kNoise)) return;
    const bool pastes = (drawMeets(random, kPasteChance) && drawMeets(random, kPasteConfirm)) ||
                        (pairFlag_ && drawMeets(random, kRunPaste)) ||
                        (i == kFixedPasteRow && j == kFixedPasteColumn);
    if (!pastes) {
      window.setCell(j, static_cast<char>('0' + random.draw(2)));
      return;
    }
    // The pair flag serves as the paste run flag.
    pasteDrawnTemplate(random, store_, kTest13Params.templates, Orientation::kUpright, pairFlag_,
                       observer_, window, i, j);
    // Both targets move to 50: a partner still pending is now cell (50, 50).
    target_ = {50, 50};
  }

  TemplateStore store_{kTest13Params.side};
  CellTarget target_;
  bool pairFlag_ = false;
  Observer observer_;
  Background background_;
  QuietLine ones_;
};

}  // namespace testgen

#endif  // RECIPES_TEST13_H_
