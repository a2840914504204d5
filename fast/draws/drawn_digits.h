// The digits that draw(2) yields along a stream, found without making the
// draws. draw(2) is bit 16 of the state, and the low bits of a generator
// modulo a power of two follow a generator of their own: the 17 low bits
// repeat every 2^17 draws. The digits of cells a stride apart are therefore
// read from one period of them, laid out in the order of the cells, which
// jumps of the generator compute directly.

#ifndef FAST_DRAWS_DRAWN_DIGITS_H_
#define FAST_DRAWS_DRAWN_DIGITS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "cpu/extensions.h"
#include "fast/draws/draw_jumps.h"

namespace testgen {

class DrawnDigits {
 public:
  static constexpr uint32_t kPeriod = uint32_t{1} << 17;
  static constexpr uint32_t kMaxStride = 3;
  // The sequences of cells laid out side by side.
  static constexpr uint32_t kChains = 16;

  // The kernel that lays out `count` digits, cell m of chain m mod kChains,
  // whose y is y[r] for the first cell of chain r and moves on by `step`,
  // in the form chosen for the run.
  struct Kernels {
    void (*layOut)(const std::array<uint32_t, kChains>& y, DrawJump step, uint32_t count,
                   char* out);
  };
  // The widest form that `extensions` run.
  static Kernels kernelsFor(const Extensions& extensions);

  // Position 0 is the draw after the one that left a random source at
  // `state`; the digits are laid out with `kernels`.
  DrawnDigits(uint32_t state, const Kernels& kernels);
  DrawnDigits(const DrawnDigits&) = delete;
  DrawnDigits& operator=(const DrawnDigits&) = delete;

  // Writes '0' + draw(2) of the draws at position, position + stride, ...,
  // `count` of them, into out[0 .. count-1].
  // REQUIRES: 1 <= stride <= kMaxStride.
  void write(uint64_t position, uint32_t stride, size_t count, char* out);

 private:
  // The digits of the positions stride * m + residue (modulo the period)
  // for m = 0, 1, ..., in one period of m, in `digits`.
  struct Layout {
    uint32_t period = 0;
    char* digits = nullptr;
    bool laidOut = false;
  };

  Layout& layout(uint32_t stride, uint32_t residue);

  uint32_t y_;  // the generator's y = state - 1 before position 0
  Kernels kernels_;
  // By stride and residue: stride 1, stride 2 for even and odd positions,
  // stride 3; laid out when first asked for, into the room below. Left
  // uninitialized: a layout never asked for touches none of its pages.
  std::array<Layout, 4> layouts_;
  char oddStrides_[2][kPeriod];
  char evenStride_[2][kPeriod / 2];
};

}  // namespace testgen

#endif  // FAST_DRAWS_DRAWN_DIGITS_H_
