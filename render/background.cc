#include "render/background.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cpu/kernel_forms.h"
#include "finder/digit_bits.h"

namespace testgen {

namespace {

// A line is looked at as its digits packed into bits, 64 a word: a period
// that divides 64, as 1, 2, 4 and 8 do, has the same phase in every word,
// so that a class of columns is a mask of each word. The classes of other
// periods, which are rare, are counted digit by digit.
constexpr int kWordBits = 64;

// Bit b set where b mod `period` is `cls`: the columns of one class in
// every word, for each period and class.
constexpr std::array<std::array<uint64_t, Background::kMaxPeriod>, Background::kMaxPeriod + 1>
    kClassMasks = [] {
      std::array<std::array<uint64_t, Background::kMaxPeriod>, Background::kMaxPeriod + 1> masks{};
      for (int period = 1; period <= Background::kMaxPeriod; ++period) {
        for (int b = 0; b < kWordBits; ++b) masks[period][b % period] |= uint64_t{1} << b;
      }
      return masks;
    }();

constexpr uint64_t classMask(int period, int cls) { return kClassMasks[period][cls]; }

// The bits of the columns of word `w` that lie before column `end`.
inline uint64_t before(int w, int end) {
  const int left = end - w * kWordBits;
  return left >= kWordBits ? ~uint64_t{0} : left <= 0 ? 0 : (uint64_t{1} << left) - 1;
}

// "1" is odd and "0" even: the low bit of a digit is its value. Packs the
// digits from column `from` on, a multiple of 8.
void packPortable(const char* digits, int count, uint64_t* words, int from = 0) {
  int c = from;
  for (; c + 8 <= count; c += 8) {
    words[c / kWordBits] |= eightDigitBits(digits + c) << (c % kWordBits);
  }
  for (; c < count; ++c) {
    words[c / kWordBits] |= static_cast<uint64_t>(digits[c] & 1) << (c % kWordBits);
  }
}

// The kernels on the bits, compiled twice: as they are, and where the
// processor counts bits in one instruction.

// How many columns c, with c + period a column too, hold another digit than
// c + period; once more than `most` do, any number above `most`, as a line
// without the period is told from the first of its words.
inline int mismatchesOfBits(const uint64_t* words, int count, int period, int most) {
  const int pairs = count - period;
  const int used = (count + kWordBits - 1) / kWordBits;
  int differing = 0;
  for (int w = 0; w * kWordBits < pairs && differing <= most; ++w) {
    const uint64_t next = w + 1 < used ? words[w + 1] : 0;
    const uint64_t on = (words[w] >> period) | (next << (kWordBits - period));
    differing += std::popcount((words[w] ^ on) & before(w, pairs));
  }
  return differing;
}

// The ones of each class, for a period that divides 64, known when
// compiled so that the classes' loop unrolls.
template <int kPeriod>
inline void onesOfBitsWith(const uint64_t* words, int count, int* ones) {
  const int whole = count / kWordBits;
  for (int w = 0; w < whole; ++w) {
    for (int cls = 0; cls < kPeriod; ++cls) {
      ones[cls] += std::popcount(words[w] & kClassMasks[kPeriod][cls]);
    }
  }
  if (whole * kWordBits < count) {
    const uint64_t word = words[whole] & before(whole, count);
    for (int cls = 0; cls < kPeriod; ++cls) {
      ones[cls] += std::popcount(word & kClassMasks[kPeriod][cls]);
    }
  }
}

inline void onesOfBits(const uint64_t* words, int count, int period, int* ones) {
  switch (period) {
    case 1:
      onesOfBitsWith<1>(words, count, ones);
      break;
    case 2:
      onesOfBitsWith<2>(words, count, ones);
      break;
    case 4:
      onesOfBitsWith<4>(words, count, ones);
      break;
    default:
      onesOfBitsWith<8>(words, count, ones);
      break;
  }
}

int mismatchesPlain(const uint64_t* words, int count, int period, int most) {
  return mismatchesOfBits(words, count, period, most);
}
void onesPlain(const uint64_t* words, int count, int period, int* ones) {
  onesOfBits(words, count, period, ones);
}
void packPlain(const char* digits, int count, uint64_t* words) {
  packPortable(digits, count, words);
}

#if defined(__x86_64__)
[[gnu::target("popcnt")]] int mismatchesPopcnt(const uint64_t* words, int count, int period,
                                               int most) {
  return mismatchesOfBits(words, count, period, most);
}
[[gnu::target("popcnt")]] void onesPopcnt(const uint64_t* words, int count, int period,
                                          int* ones) {
  onesOfBits(words, count, period, ones);
}

[[gnu::target("avx2")]] void packAvx2(const char* digits, int count, uint64_t* words) {
  int c = 0;
  // The lowest bit of each byte, moved to its top, is what movemask gathers.
  for (; c + 32 <= count; c += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(digits + c));
    const auto bits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(bytes, 7)));
    words[c / kWordBits] |= static_cast<uint64_t>(bits) << (c % kWordBits);
  }
  packPortable(digits, count, words, c);
}

[[gnu::target("avx512f,avx512bw")]] void packAvx512(const char* digits, int count,
                                                    uint64_t* words) {
  const __m512i lowBits = _mm512_set1_epi8(1);
  int c = 0;
  for (; c + 64 <= count; c += 64) {
    words[c / kWordBits] = _mm512_test_epi8_mask(_mm512_loadu_si512(digits + c), lowBits);
  }
  if (c < count) {
    const __mmask64 tail = (uint64_t{1} << (count - c)) - 1;
    words[c / kWordBits] =
        _mm512_test_epi8_mask(_mm512_maskz_loadu_epi8(tail, digits + c), lowBits);
  }
}
#endif

// The forms of the kernels and what each needs, from the widest on.
constexpr KernelNeeds kNeedsPopcnt{.popcnt = true};

using Pack = void (*)(const char*, int, uint64_t*);
constexpr KernelForm<Pack> kPackForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx512, packAvx512},
    {kNeedsAvx2, packAvx2},
#endif
    {kNeedsNothing, packPlain},
};

using Mismatches = int (*)(const uint64_t*, int, int, int);
constexpr KernelForm<Mismatches> kMismatchesForms[] = {
#if defined(__x86_64__)
    {kNeedsPopcnt, mismatchesPopcnt},
#endif
    {kNeedsNothing, mismatchesPlain},
};

using Ones = void (*)(const uint64_t*, int, int, int*);
constexpr KernelForm<Ones> kOnesForms[] = {
#if defined(__x86_64__)
    {kNeedsPopcnt, onesPopcnt},
#endif
    {kNeedsNothing, onesPlain},
};

}  // namespace

Background::Background(const Extensions& extensions)
    : pack_(chooseForm<Pack>(kPackForms, extensions)),
      mismatches_(chooseForm<Mismatches>(kMismatchesForms, extensions)),
      ones_(chooseForm<Ones>(kOnesForms, extensions)),
      expected_(kMaxPeriod, 0) {}

int Background::mismatches(int period) const {
  // A shift of the words by any period below 64 pairs each column with the
  // one `period` on, whatever the phase.
  return mismatches_(bits_, columns_, period, mostMismatches(period));
}

void Background::addLine(std::string_view digits) {
  columns_ = static_cast<int>(digits.size());
  const size_t words = static_cast<size_t>(columns_ + kWordBits - 1) / kWordBits;
  words_.assign(words + 1, 0);
  pack_(digits.data(), columns_, words_.data());
  bits_ = words_.data();
  analyse(digits);
}

void Background::addPackedLine(std::string_view digits, std::span<const uint64_t> bits) {
  columns_ = static_cast<int>(digits.size());
  bits_ = bits.data();
  analyse(digits);
}

void Background::analyse(std::string_view digits) {
  const size_t breakWords = static_cast<size_t>(columns_ + kBitsPerWord - 1) / kBitsPerWord;
  if (anyBreak_ || breakBits_.size() != breakWords) breakBits_.assign(breakWords, 0);
  anyBreak_ = false;
  const auto fits = [&](int differing, int period) { return differing <= mostMismatches(period); };
  std::optional<int> found;
  int differing = 0;
  // The period of the last line that had one is tried first: it is nearly
  // always the line's, also after a line of copies or noise without one.
  const int longest = std::min(kMaxPeriod, columns_ / kLeastRepeats);
  if (lastPeriod_ && *lastPeriod_ <= longest) {
    differing = mismatches(*lastPeriod_);
    if (fits(differing, *lastPeriod_)) found = lastPeriod_;
  }
  if (!found) {
    for (int period = 1; period <= longest && !found; ++period) {
      if (period == lastPeriod_) continue;
      differing = mismatches(period);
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
  // The ones and the cells of each class, and its majority's digit.
  std::array<int, kMaxPeriod> ones{};
  std::array<int, kMaxPeriod> cells{};
  const bool inWords = kWordBits % period == 0;
  if (inWords) {
    ones_(bits_, columns_, period, ones.data());
  } else {
    for (int c = 0, k = 0; c < columns_; ++c, k = k + 1 == period ? 0 : k + 1) {
      ones[k] += digits[c] & 1;
    }
  }
  for (int cls = 0; cls < period; ++cls) {
    cells[cls] = (columns_ - cls + period - 1) / period;
    expected_[cls] = 2 * ones[cls] > cells[cls] ? '1' : 2 * ones[cls] < cells[cls] ? '0' : 0;
  }

  // The cells that differ from their class's digit, where it has one.
  if (inWords) {
    uint64_t pattern = 0;
    uint64_t known = 0;
    for (int cls = 0; cls < period; ++cls) {
      if (expected_[cls] == 0) continue;
      known |= classMask(period, cls);
      if (expected_[cls] == '1') pattern |= classMask(period, cls);
    }
    for (int w = 0; w * kWordBits < columns_; ++w) {
      const uint64_t differs = (bits_[w] ^ pattern) & known & before(w, columns_);
      if (differs == 0) continue;
      anyBreak_ = true;
      breakBits_[2 * w] = static_cast<uint32_t>(differs);
      if (static_cast<size_t>(2 * w + 1) < breakBits_.size()) {
        breakBits_[2 * w + 1] = static_cast<uint32_t>(differs >> 32);
      }
    }
    return;
  }
  for (int c = 0, k = 0; c < columns_; ++c, k = k + 1 == period ? 0 : k + 1) {
    if (expected_[k] != 0 && digits[c] != expected_[k]) {
      breakBits_[c / kBitsPerWord] |= 1u << (c % kBitsPerWord);
      anyBreak_ = true;
    }
  }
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
