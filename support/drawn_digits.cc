#include "support/drawn_digits.h"

#include <algorithm>
#include <cstring>

#include "support/random_source.h"

namespace {

constexpr uint32_t kPeriodMask = DrawnDigits::kPeriod - 1;

// The inverse of an odd number modulo 2^32, by Newton's iteration.
constexpr uint32_t inverse(uint32_t odd) {
  uint32_t x = odd;
  for (int n = 0; n < 4; ++n) x *= 2 - odd * x;
  return x;
}

}  // namespace

DrawnDigits::DrawnDigits(uint32_t state) : byPosition_(kPeriod) {
  RandomSource random(state);
  for (char& digit : byPosition_) digit = static_cast<char>('0' + random.draw(2));
}

DrawnDigits::Layout& DrawnDigits::layout(uint32_t stride, uint32_t residue) {
  // An odd stride visits every position of the period in one period of m;
  // stride 2 visits the positions of one parity in half a period.
  Layout& layout = layouts_[stride == 1 ? 0 : stride == 2 ? 1 + residue : 3];
  if (layout.digits == nullptr) {
    layout.period = stride == 2 ? kPeriod / 2 : kPeriod;
    layout.digits = std::make_unique<char[]>(layout.period);
    for (uint32_t m = 0; m < layout.period; ++m) {
      layout.digits[m] = byPosition_[(stride * m + residue) & kPeriodMask];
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
