#include "finder/digit_bits.h"

#include <algorithm>
#include <bit>

#include "cpu/kernel_forms.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

// Packs the digits from column `from` on, a multiple of 8.
void packPortable(std::string_view digits, uint64_t* words, size_t from) {
  const size_t n = digits.size();
  size_t c = from;
  // "0" and "1" differ in their lowest bit only.
  for (; c + 8 <= n; c += 8) {
    words[c / 64] |= eightDigitBits(digits.data() + c) << (c % 64);
  }
  for (; c < n; ++c) words[c / 64] |= static_cast<uint64_t>(digits[c] & 1) << (c % 64);
}

// Packs every digit.
void packDigitsPortable(std::string_view digits, uint64_t* words) {
  std::fill(words, words + kRowWords, uint64_t{0});
  packPortable(digits, words, 0);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void packDigitsAvx2(std::string_view digits, uint64_t* words) {
  std::fill(words, words + kRowWords, uint64_t{0});
  const size_t n = digits.size();
  size_t c = 0;
  auto* bytesOut = reinterpret_cast<unsigned char*>(words);
  // The lowest bit of each byte, moved to its top, is what movemask gathers.
  for (; c + 32 <= n; c += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits.data() + c));
    const auto bits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(bytes, 7)));
    std::memcpy(bytesOut + c / 8, &bits, sizeof(bits));
  }
  packPortable(digits, words, c);
}
#endif

using PackDigits = decltype(DigitBitKernels::packDigits);

// The forms of the kernel and what each needs, from the widest on.
constexpr KernelForm<PackDigits> kPackDigitsForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, packDigitsAvx2},
#endif
    {kNeedsNothing, packDigitsPortable},
};

}  // namespace

DigitBitKernels chooseDigitBitKernels(const Extensions& extensions) {
  return {chooseForm<PackDigits>(kPackDigitsForms, extensions)};
}

}  // namespace testgen
