#include "render/background.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

// Lines are looked at in blocks of this many digits, which a vector
// register of the widest target holds and a word of breaks has bits for; a
// period that divides it has the same phase in every block.
constexpr int kBlock = Background::kBitsPerWord;

// The kernels: plain loops that the compiler turns into vector code of the
// target's width.

inline int mismatchesOf(const char* digits, int count, int period) {
  int differing = 0;
  for (int c = 0; c + period < count; ++c) differing += digits[c] != digits[c + period] ? 1 : 0;
  return differing;
}

// Adds the ones of each position of the whole blocks of `digits` to
// `ones[position]`; returns the digits that the blocks covered.
inline int onesOfBlocks(const char* digits, int count, uint16_t* ones) {
  const int blocks = count / kBlock;
  for (int b = 0; b < blocks; ++b) {
    const char* block = digits + b * kBlock;
    for (int i = 0; i < kBlock; ++i) ones[i] = static_cast<uint16_t>(ones[i] + (block[i] & 1));
  }
  return blocks * kBlock;
}

// Sets, in `bits`, the bit of each cell of the whole blocks that differs
// from the block's `pattern` where `known`, a word a block; returns the
// digits covered.
inline int differencesOfBlocks(const char* digits, int count, const char* pattern,
                               const uint8_t* known, uint32_t* bits) {
  const int blocks = count / kBlock;
  for (int b = 0; b < blocks; ++b) {
    const char* block = digits + b * kBlock;
    uint32_t word = 0;
    for (int i = 0; i < kBlock; ++i) {
      word |= static_cast<uint32_t>((block[i] ^ pattern[i]) & known[i]) << i;
    }
    bits[b] = word;
  }
  return blocks * kBlock;
}

#if defined(__x86_64__)
// Sums the 32 byte counts of `counts` (each at most 255).
[[gnu::target("avx2")]] inline int sumBytes(__m256i counts) {
  const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
  return static_cast<int>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                          _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
}

[[gnu::target("avx2")]] int mismatchesAvx2(const char* digits, int count, int period) {
  // Equal pairs are counted in bytes, 255 blocks at most before they are
  // summed.
  const int pairs = count - period;
  int equal = 0;
  int c = 0;
  while (c + kBlock <= pairs) {
    __m256i counts = _mm256_setzero_si256();
    for (int blocks = 0; blocks < 255 && c + kBlock <= pairs; ++blocks, c += kBlock) {
      const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits + c));
      const __m256i on = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits + c + period));
      counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(here, on));
    }
    equal += sumBytes(counts);
  }
  return (c - equal) + mismatchesOf(digits + c, count - c, period);
}

[[gnu::target("avx2")]] int onesAvx2(const char* digits, int count, uint16_t* ones) {
  const int blocks = count / kBlock;
  const __m256i lowBits = _mm256_set1_epi8(1);
  int b = 0;
  while (b < blocks) {
    __m256i counts = _mm256_setzero_si256();
    for (int n = 0; n < 255 && b < blocks; ++n, ++b) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits + b * kBlock));
      counts = _mm256_add_epi8(counts, _mm256_and_si256(block, lowBits));
    }
    alignas(32) uint8_t bytes[kBlock];
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), counts);
    for (int i = 0; i < kBlock; ++i) ones[i] = static_cast<uint16_t>(ones[i] + bytes[i]);
  }
  return blocks * kBlock;
}

[[gnu::target("avx2")]] int differencesAvx2(const char* digits, int count, const char* pattern,
                                            const uint8_t* known, uint32_t* bits) {
  const int blocks = count / kBlock;
  const __m256i expected = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern));
  const __m256i knownBits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(known));
  for (int b = 0; b < blocks; ++b) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits + b * kBlock));
    const __m256i differs = _mm256_and_si256(_mm256_xor_si256(block, expected), knownBits);
    // A byte of 1 where the cell differs: its low bit moved to the top.
    bits[b] = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(differs, 7)));
  }
  return blocks * kBlock;
}

// The digits packed into bits, 64 a word, and each word compared with
// itself `period` bits on: one load a 64 digits and no load across the
// period, which bytes would need.
[[gnu::target("avx512f,avx512bw,popcnt")]] int mismatchesAvx512(const char* digits, int count,
                                                                int period) {
  constexpr int kMostWords = 16;
  if (count > 64 * kMostWords) return mismatchesAvx2(digits, count, period);
  std::array<uint64_t, kMostWords + 1> words{};
  const __m512i lowBits = _mm512_set1_epi8(1);
  int w = 0;
  int c = 0;
  for (; c + 64 <= count; c += 64, ++w) {
    words[w] = _mm512_test_epi8_mask(_mm512_loadu_si512(digits + c), lowBits);
  }
  if (c < count) {
    const __mmask64 tail = (uint64_t{1} << (count - c)) - 1;
    words[w++] = _mm512_test_epi8_mask(_mm512_maskz_loadu_epi8(tail, digits + c), lowBits);
  }
  // Bit b of word i stands for the pair of columns 64 i + b and 64 i + b +
  // period, which counts while the second lies in the line.
  const int pairs = count - period;
  int differing = 0;
  for (int i = 0; i < w && 64 * i < pairs; ++i) {
    const uint64_t on = (words[i] >> period) | (words[i + 1] << (64 - period));
    const int left = pairs - 64 * i;
    const uint64_t counted = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
    differing += std::popcount((words[i] ^ on) & counted);
  }
  return differing;
}

[[gnu::target("avx512f,avx512bw")]] int differencesAvx512(const char* digits, int count,
                                                          const char* pattern,
                                                          const uint8_t* known, uint32_t* bits) {
  // Two blocks at a time: the pattern repeats with the block.
  const int blocks = count / kBlock;
  alignas(64) char patternTwice[2 * kBlock];
  alignas(64) uint8_t knownTwice[2 * kBlock];
  std::memcpy(patternTwice, pattern, kBlock);
  std::memcpy(patternTwice + kBlock, pattern, kBlock);
  std::memcpy(knownTwice, known, kBlock);
  std::memcpy(knownTwice + kBlock, known, kBlock);
  const __m512i expectedBoth = _mm512_load_si512(patternTwice);
  const __m512i knownBoth = _mm512_load_si512(knownTwice);
  int b = 0;
  for (; b + 2 <= blocks; b += 2) {
    const __m512i block = _mm512_loadu_si512(digits + b * kBlock);
    const uint64_t differs =
        _mm512_test_epi8_mask(_mm512_xor_si512(block, expectedBoth), knownBoth);
    bits[b] = static_cast<uint32_t>(differs);
    bits[b + 1] = static_cast<uint32_t>(differs >> 32);
  }
  return b * kBlock +
         differencesAvx2(digits + b * kBlock, count - b * kBlock, pattern, known, bits + b);
}
#endif

// The kernels with the vectors of `vectors`.
int mismatchesWith(VectorWidth vectors, const char* digits, int count, int period) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx512) return mismatchesAvx512(digits, count, period);
  if (vectors >= VectorWidth::kAvx2) return mismatchesAvx2(digits, count, period);
#endif
  (void)vectors;
  return mismatchesOf(digits, count, period);
}

int onesWith(VectorWidth vectors, const char* digits, int count, uint16_t* ones) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx2) return onesAvx2(digits, count, ones);
#endif
  (void)vectors;
  return onesOfBlocks(digits, count, ones);
}

int differencesWith(VectorWidth vectors, const char* digits, int count, const char* pattern,
                    const uint8_t* known, uint32_t* bits) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx512) {
    return differencesAvx512(digits, count, pattern, known, bits);
  }
  if (vectors >= VectorWidth::kAvx2) return differencesAvx2(digits, count, pattern, known, bits);
#endif
  (void)vectors;
  return differencesOfBlocks(digits, count, pattern, known, bits);
}

}  // namespace

Background::Background(VectorWidth vectors) : vectors_(vectors), expected_(kMaxPeriod, 0) {}

int Background::mismatches(std::string_view digits, int period) const {
  return mismatchesWith(vectors_, digits.data(), columns_, period);
}

void Background::addLine(std::string_view digits) {
  columns_ = static_cast<int>(digits.size());
  const size_t words = static_cast<size_t>(columns_ + kBitsPerWord - 1) / kBitsPerWord;
  if (anyBreak_ || breakBits_.size() != words) breakBits_.assign(words, 0);
  anyBreak_ = false;
  // A line has a background of period p when at most a quarter of the
  // cells that have one p columns on differ from it: a defect, a noise cell
  // or a copy's cell costs two, a line of random digits half of them.
  const auto fits = [&](int differing, int period) {
    return 4 * differing <= columns_ - period;
  };
  std::optional<int> found;
  int differing = 0;
  // The period of the last line that had one is tried first: it is nearly
  // always the line's, also after a line of copies or noise without one.
  const int longest = std::min(kMaxPeriod, columns_ / kLeastRepeats);
  if (lastPeriod_ && *lastPeriod_ <= longest) {
    differing = mismatches(digits, *lastPeriod_);
    if (fits(differing, *lastPeriod_)) found = lastPeriod_;
  }
  if (!found) {
    for (int period = 1; period <= longest && !found; ++period) {
      if (period == lastPeriod_) continue;
      differing = mismatches(digits, period);
      if (fits(differing, period)) found = period;
    }
  }
  period_ = found;
  if (!found) return;
  if (differing == 0) {
    // A line without a flaw is its period's digits repeated.
    std::copy(digits.begin(), digits.begin() + *found, expected_.begin());
  } else {
    findBreaks(digits, *found);
  }
  // A period carried over from a line before may be a multiple of this
  // line's own.
  period_ = shortestRepeat(*found);
  lastPeriod_ = period_;
}

int Background::shortestRepeat(int period) const {
  for (int shorter = 1; shorter < period; ++shorter) {
    if (period % shorter != 0) continue;
    bool repeats = true;
    for (int i = shorter; i < period && repeats; ++i) repeats = expected_[i] == expected_[i % shorter];
    if (repeats) return shorter;
  }
  return period;
}

void Background::findBreaks(std::string_view digits, int period) {
  // A period that divides the block is a power of two: its classes are
  // told by a mask, and the blocks are counted and compared with vectors.
  // Other periods are rare and go cell by cell.
  const bool blockwise = kBlock % period == 0;
  const int classMask = period - 1;

  // The ones of each class.
  std::array<uint16_t, kMaxPeriod> ones{};
  std::array<uint16_t, kMaxPeriod> cells{};
  int counted = 0;
  if (blockwise) {
    std::array<uint16_t, kBlock> byPosition{};
    counted = onesWith(vectors_, digits.data(), columns_, byPosition.data());
    for (int i = 0; i < kBlock; ++i) ones[i & classMask] += byPosition[i];
    for (int i = 0; i < period; ++i) cells[i] = static_cast<uint16_t>(counted / period);
  }
  for (int c = counted, k = c % period; c < columns_; ++c, k = k + 1 == period ? 0 : k + 1) {
    ones[k] = static_cast<uint16_t>(ones[k] + (digits[c] & 1));
    ++cells[k];
  }
  for (int i = 0; i < period; ++i) {
    expected_[i] = 2 * ones[i] > cells[i] ? '1' : 2 * ones[i] < cells[i] ? '0' : 0;
  }

  // The cells that differ from their class's digit.
  int compared = 0;
  if (blockwise) {
    std::array<char, kBlock> pattern;
    std::array<uint8_t, kBlock> known;
    for (int i = 0; i < kBlock; ++i) {
      const char digit = expected_[i & classMask];
      pattern[i] = digit != 0 ? digit : '0';
      known[i] = digit != 0 ? 1 : 0;
    }
    compared = differencesWith(vectors_, digits.data(), columns_, pattern.data(), known.data(),
                               breakBits_.data());
  }
  for (int c = compared, k = c % period; c < columns_; ++c, k = k + 1 == period ? 0 : k + 1) {
    const char digit = expected_[k];
    if (digit != 0 && digits[c] != digit) breakBits_[c / kBitsPerWord] |= 1u << (c % kBitsPerWord);
  }
  for (const uint32_t word : breakBits_) anyBreak_ = anyBreak_ || word != 0;
}

std::optional<char> Background::expected(int column) const {
  if (!period_) return std::nullopt;
  const char digit = expected_[(column - 1) % *period_];
  if (digit == 0) return std::nullopt;
  return digit;
}

std::vector<int> Background::breaks() const {
  std::vector<int> columns;
  for (size_t w = 0; w < breakBits_.size(); ++w) {
    for (uint32_t bits = breakBits_[w]; bits != 0; bits &= bits - 1) {
      columns.push_back(static_cast<int>(w) * kBitsPerWord + std::countr_zero(bits) + 1);
    }
  }
  return columns;
}

}  // namespace testgen
