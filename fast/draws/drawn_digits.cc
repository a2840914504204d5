#include "fast/draws/drawn_digits.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cpu/kernel_forms.h"
#include "fast/draws/draw_lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

constexpr uint32_t kPeriodMask = DrawnDigits::kPeriod - 1;
constexpr uint32_t kChains = DrawnDigits::kChains;
static_assert(DrawnDigits::kPeriod / 2 % kChains == 0);

// 1/3 modulo the period: the cell of stride 3 at a position.
constexpr uint32_t kThirdOfOne = 43691;
static_assert(3 * kThirdOfOne % DrawnDigits::kPeriod == 1);

// draw(2) is bit 16 of the state y + 1.
char digitOf(uint32_t y) { return static_cast<char>('0' + ((y + 1) >> 16 & 1)); }

void layOutSerially(const std::array<uint32_t, kChains>& first, DrawJump step, uint32_t count,
                    char* out) {
  std::array<uint32_t, kChains> y = first;
  for (uint32_t m = 0; m < count; m += kChains) {
    for (uint32_t r = 0; r < kChains; ++r) {
      out[m + r] = digitOf(y[r]);
      y[r] = step.multiplier * y[r] + step.increment;
    }
  }
}

#if defined(__x86_64__)

// Bit 16 of y + 1 in each 32-bit lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i digitBits(__m256i y) {
  const __m256i one = _mm256_set1_epi32(1);
  return _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(y, one), 16), one);
}

[[gnu::target("avx2")]] void layOutAvx2(const std::array<uint32_t, kChains>& y, DrawJump step,
                                        uint32_t count, char* out) {
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(step.multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int>(step.increment));
  const __m128i zero = _mm_set1_epi8('0');
  __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y.data()));
  __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y.data() + 8));
  for (uint32_t m = 0; m < count; m += kChains) {
    // Sixteen 32-bit lanes packed to bytes: the packs work on 128-bit halves,
    // and the permutation puts the four groups of four back in order.
    const __m256i words =
        _mm256_permute4x64_epi64(_mm256_packus_epi32(digitBits(low), digitBits(high)), 0xD8);
    const __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + m), _mm_add_epi8(bytes, zero));
    low = _mm256_add_epi32(_mm256_mullo_epi32(low, multiplier), increment);
    high = _mm256_add_epi32(_mm256_mullo_epi32(high, multiplier), increment);
  }
}

#endif

using LayOut = decltype(DrawnDigits::Kernels::layOut);

// The forms of the kernel and what each needs, from the widest on.
constexpr KernelForm<LayOut> kLayOutForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, layOutAvx2},
#endif
    {kNeedsNothing, layOutSerially},
};

}  // namespace

DrawnDigits::Kernels DrawnDigits::kernelsFor(const Extensions& extensions) {
  return {chooseForm<LayOut>(kLayOutForms, extensions)};
}

DrawnDigits::DrawnDigits(uint32_t state, const Kernels& kernels)
    : y_(state - 1), kernels_(kernels) {
  layouts_[0] = {kPeriod, oddStrides_[0]};
  layouts_[1] = {kPeriod / 2, evenStride_[0]};
  layouts_[2] = {kPeriod / 2, evenStride_[1]};
  layouts_[3] = {kPeriod, oddStrides_[1]};
}

DrawnDigits::Layout& DrawnDigits::layout(uint32_t stride, uint32_t residue) {
  // An odd stride visits every position of the period in one period of m;
  // stride 2 visits the positions of one parity in half a period.
  Layout& layout = layouts_[stride == 1 ? 0 : stride == 2 ? 1 + residue : 3];
  if (!layout.laidOut) {
    // kChains sequences of cells, each jumping kChains cells at a step, are
    // independent: their multiplications overlap, or share a vector.
    std::array<uint32_t, kChains> y;
    for (uint32_t r = 0; r < kChains; ++r) {
      const DrawJump first = drawJump(uint64_t{stride} * r + residue + 1);
      y[r] = first.multiplier * y_ + first.increment;
    }
    kernels_.layOut(y, drawJump(uint64_t{kChains} * stride), layout.period, layout.digits);
    layout.laidOut = true;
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
    m = at * kThirdOfOne & kPeriodMask;
  }
  const Layout& digits = layout(stride, residue);
  while (count > 0) {
    const size_t chunk = std::min<size_t>(count, digits.period - m);
    std::memcpy(out, digits.digits + m, chunk);
    out += chunk;
    count -= chunk;
    m = 0;
  }
}

}  // namespace testgen
