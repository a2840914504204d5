#include "render/background.h"

#include <algorithm>
#include <array>

namespace testgen {

namespace {

// Lines are looked at in blocks of this many digits, which a vector
// register of the widest target holds; a period that divides it has the
// same phase in every block.
constexpr int kBlock = 32;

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

// Appends the 1-based columns of the whole blocks' cells that differ from
// the block's `pattern` where `known`; returns the digits covered.
inline int differencesOfBlocks(const char* digits, int count, const char* pattern,
                               const uint8_t* known, std::vector<int16_t>* found) {
  const int blocks = count / kBlock;
  for (int b = 0; b < blocks; ++b) {
    const char* block = digits + b * kBlock;
    uint8_t any = 0;
    std::array<uint8_t, kBlock> differs;
    for (int i = 0; i < kBlock; ++i) {
      differs[i] = static_cast<uint8_t>((block[i] ^ pattern[i]) & known[i]);
      any = static_cast<uint8_t>(any | differs[i]);
    }
    if (any == 0) continue;
    for (int i = 0; i < kBlock; ++i) {
      if (differs[i] != 0) found->push_back(static_cast<int16_t>(b * kBlock + i + 1));
    }
  }
  return blocks * kBlock;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] int mismatchesAvx2(const char* digits, int count, int period) {
  return mismatchesOf(digits, count, period);
}
[[gnu::target("avx2")]] int onesAvx2(const char* digits, int count, uint16_t* ones) {
  return onesOfBlocks(digits, count, ones);
}
[[gnu::target("avx2")]] int differencesAvx2(const char* digits, int count, const char* pattern,
                                            const uint8_t* known, std::vector<int16_t>* found) {
  return differencesOfBlocks(digits, count, pattern, known, found);
}
#endif

// The kernels with the vectors of `vectors`.
int mismatchesWith(VectorWidth vectors, const char* digits, int count, int period) {
#if defined(__x86_64__)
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
                    const uint8_t* known, std::vector<int16_t>* found) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx2) return differencesAvx2(digits, count, pattern, known, found);
#endif
  (void)vectors;
  return differencesOfBlocks(digits, count, pattern, known, found);
}

}  // namespace

Background::Background(VectorWidth vectors) : vectors_(vectors), expected_(kMaxPeriod, 0) {}

int Background::mismatches(std::string_view digits, int period) const {
  return mismatchesWith(vectors_, digits.data(), columns_, period);
}

void Background::addLine(std::string_view digits) {
  breaks_.clear();
  columns_ = static_cast<int>(digits.size());
  // A line has a background of period p when at most a quarter of the
  // cells that have one p columns on differ from it: a defect, a noise cell
  // or a copy's cell costs two, a line of random digits half of them.
  const auto fits = [&](int differing, int period) {
    return 4 * differing <= columns_ - period;
  };
  std::optional<int> found;
  int differing = 0;
  // The last line's period is tried first: it is nearly always the line's.
  if (period_) {
    differing = mismatches(digits, *period_);
    if (fits(differing, *period_)) found = period_;
  }
  if (!found) {
    const int longest = std::min(kMaxPeriod, columns_ / kLeastRepeats);
    for (int period = 1; period <= longest && !found; ++period) {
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
  // A period carried over from the line before may be a multiple of this
  // line's own.
  period_ = shortestRepeat(*found);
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
  // The ones of each class: by block position where the period divides the
  // block, so that the blocks are counted with vectors, then cell by cell.
  std::array<uint16_t, kMaxPeriod> ones{};
  std::array<uint16_t, kMaxPeriod> cells{};
  int counted = 0;
  if (kBlock % period == 0) {
    std::array<uint16_t, kBlock> byPosition{};
    counted = onesWith(vectors_, digits.data(), columns_, byPosition.data());
    for (int i = 0; i < kBlock; ++i) {
      ones[i % period] = static_cast<uint16_t>(ones[i % period] + byPosition[i]);
    }
    for (int i = 0; i < period; ++i) cells[i] = static_cast<uint16_t>(counted / period);
  }
  for (int c = counted; c < columns_; ++c) {
    ones[c % period] = static_cast<uint16_t>(ones[c % period] + (digits[c] & 1));
    ++cells[c % period];
  }
  for (int i = 0; i < period; ++i) {
    expected_[i] = 2 * ones[i] > cells[i] ? '1' : 2 * ones[i] < cells[i] ? '0' : 0;
  }

  // The cells that differ from their class's digit.
  int compared = 0;
  if (kBlock % period == 0) {
    std::array<char, kBlock> pattern;
    std::array<uint8_t, kBlock> known;
    for (int i = 0; i < kBlock; ++i) {
      const char digit = expected_[i % period];
      pattern[i] = digit != 0 ? digit : '0';
      known[i] = digit != 0 ? 1 : 0;
    }
    compared = differencesWith(vectors_, digits.data(), columns_, pattern.data(), known.data(),
                               &breaks_);
  }
  for (int c = compared; c < columns_; ++c) {
    const char digit = expected_[c % period];
    if (digit != 0 && digits[c] != digit) breaks_.push_back(static_cast<int16_t>(c + 1));
  }
}

std::optional<char> Background::expected(int column) const {
  if (!period_) return std::nullopt;
  const char digit = expected_[(column - 1) % *period_];
  if (digit == 0) return std::nullopt;
  return digit;
}

bool Background::isBreak(int column) const {
  return std::binary_search(breaks_.begin(), breaks_.end(), static_cast<int16_t>(column));
}

}  // namespace testgen
