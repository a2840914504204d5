#include "support/drawn_digits.h"

#include <algorithm>
#include <cstring>

#include "support/draw_lanes.h"

namespace {

constexpr uint32_t kPeriodMask = DrawnDigits::kPeriod - 1;
constexpr uint32_t kChains = 16;
static_assert(DrawnDigits::kPeriod / 2 % kChains == 0);

// The inverse of an odd number modulo 2^32, by Newton's iteration.
constexpr uint32_t inverse(uint32_t odd) {
  uint32_t x = odd;
  for (int n = 0; n < 4; ++n) x *= 2 - odd * x;
  return x;
}

}  // namespace

DrawnDigits::DrawnDigits(uint32_t state) : y_(state - 1) {}

DrawnDigits::Layout& DrawnDigits::layout(uint32_t stride, uint32_t residue) {
  // An odd stride visits every position of the period in one period of m;
  // stride 2 visits the positions of one parity in half a period.
  Layout& layout = layouts_[stride == 1 ? 0 : stride == 2 ? 1 + residue : 3];
  if (layout.digits == nullptr) {
    layout.period = stride == 2 ? kPeriod / 2 : kPeriod;
    layout.digits = std::make_unique_for_overwrite<char[]>(layout.period);
    // kChains sequences of cells, each jumping kChains cells at a step, are
    // independent: their multiplications overlap, or share a vector.
    uint32_t y[kChains];
    for (uint32_t r = 0; r < kChains; ++r) {
      const DrawJump first = drawJump(uint64_t{stride} * r + residue + 1);
      y[r] = first.multiplier * y_ + first.increment;
    }
    const DrawJump step = drawJump(uint64_t{kChains} * stride);
    char* digits = layout.digits.get();
    for (uint32_t m = 0; m < layout.period; m += kChains) {
      for (uint32_t r = 0; r < kChains; ++r) {
        // draw(2) is bit 16 of the state y + 1.
        digits[m + r] = static_cast<char>('0' + ((y[r] + 1) >> 16 & 1));
        y[r] = step.multiplier * y[r] + step.increment;
      }
    }
  }
  return layout;
}

void DrawnDigits::write(uint64_t position, uint32_t stride, size_t count, char* out) {
  const uint32_t at = static_cast<uint32_t>(position) & kPeriodMask;
  // The m of the first position in the layout of its stride.
  uint32_t residue = 0;
  uint32_t m = at;
  if (stride == 2) {
    residue = at & 1;
    m = at >> 1;
  } else if (stride == 3) {
    m = at * inverse(3) & kPeriodMask;
  }
  const Layout& digits = layout(stride, residue);
  while (count > 0) {
    const size_t chunk = std::min<size_t>(count, digits.period - m);
    std::memcpy(out, digits.digits.get() + m, chunk);
    out += chunk;
    count -= chunk;
    m = 0;
  }
}
