// The templates of a pasting recipe, kept while the template phase writes
// them, and the paste that copies one into the row window so that its
// square's bottom-right corner lands on the cell being generated.

#ifndef CORE_TEMPLATE_STORE_H_
#define CORE_TEMPLATE_STORE_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/orientation.h"
#include "core/test_params.h"

namespace testgen {

class TemplateStore {
 public:
  // REQUIRES: 1 <= side <= kMaxSide.
  explicit TemplateStore(int side) : side_(side) {}

  int side() const { return side_; }

  // Records cell (r, c) of template k, all 1-based.
  // REQUIRES: 1 <= k <= kMaxTemplates, 1 <= r, c <= side, value is 0 or 1.
  void record(int k, int r, int c, int value) {
    const char digit = static_cast<char>('0' + value);
    upright_[index(k, r) + static_cast<size_t>(c - 1)] = digit;
    turned_[index(k, r) + static_cast<size_t>(side_ - c)] = digit;
  }

  // The digits of line r of template k as a paste lays them out from left to
  // right: the template's own line, or that line reversed.
  const char* digits(int k, int r, Orientation orientation) const {
    return (orientation == Orientation::kUpright ? upright_ : turned_).data() + index(k, r);
  }

 private:
  static constexpr size_t kCapacity = size_t{kMaxTemplates} * kMaxSide * kMaxSide;

  size_t index(int k, int r) const {
    return (static_cast<size_t>(k - 1) * side_ + static_cast<size_t>(r - 1)) * side_;
  }

  int side_;
  // Digits rather than values, so that a paste copies whole lines.
  std::array<char, kCapacity> upright_{};
  std::array<char, kCapacity> turned_{};  // each line reversed
};

// Copies template k into the window around cell (i, j), the cell that
// pictureCell is generating: the S x S square whose bottom-right corner is
// (i, j), from slot 0 up to slot -(S-1), overwriting whatever is there. Only
// the left edge clips: a paste at column j < S writes columns 1 .. j. Any
// window with the slots and the pasteLines of RowWindow will do.
// REQUIRES: 1 <= j <= M, window.side() == store.side().
template <class Window>
void pasteTemplate(const TemplateStore& store, Window& window, int k, int16_t j,
                   Orientation orientation) {
  const int side = store.side();
  const int firstByte = std::max(0, j - side);
  const int sourceOffset = side - j + firstByte;  // template column of firstByte, 0-based
  const size_t length = static_cast<size_t>(j - firstByte);
  // Window row a (1 is the current row) takes the template's line S+1-a
  // upright, or its line a turned.
  const bool upright = orientation == Orientation::kUpright;
  window.pasteLines(firstByte, store.digits(k, upright ? side : 1, orientation) + sourceOffset,
                    upright ? -side : side, length);
}

// The default observer of a pasting recipe's pastes: sees nothing, costs nothing.
struct NoPasteObserver {
  void onPaste(int32_t, int16_t, int, bool) {}
};

// A paste as every pasting recipe makes it at cell (i, j): the paste run
// flag is set, unless the paste's draw(50) yields 0, which ends the run;
// then draw(templates) + 1 picks the template. The observer learns of it.
template <class Random, class Observer, class Window>
void pasteDrawnTemplate(Random& random, const TemplateStore& store, int templates,
                        Orientation orientation, bool& pasteRun, Observer& observer, Window& window,
                        int32_t i, int16_t j) {
  const bool startsRun = !pasteRun;
  pasteRun = random.draw(50) != 0;
  const int k = random.draw(static_cast<uint16_t>(templates)) + 1;
  observer.onPaste(i, j, k, startsRun);
  pasteTemplate(store, window, k, j, orientation);
}

}  // namespace testgen

#endif  // CORE_TEMPLATE_STORE_H_
