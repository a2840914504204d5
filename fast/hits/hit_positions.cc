#include "fast/hits/hit_positions.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/random_source.h"
#include "cpu/kernel_forms.h"
#include "fast/draws/odd_inverse.h"

namespace testgen {

// Why the positions along a run are a polynomial of low degree. Let y run
// over first + t. Then w = w_first (1 + x) with x = (a - 1) t / w_first, a
// multiple of 4 in the 2-adic integers, and the steps from the stream's
// start are (log w - log w_start) / log a, where the 2-adic logarithm maps
// the units 1 (mod 4) onto the multiples of 4 and log a = 4 times a unit.
// log(1 + x) is the sum of -(-x)^n / n, so the steps are a power series in
// t whose coefficient of t^n has at least 2n - v(n) - 2 factors 2, v(n)
// being those of n. Along t = r + 8m the coefficient of m^k has at least
// 3k + g(k) of them, g(k) being the least 2n - v(n) - 2 over n >= k: 27 for
// k = 6 and at least 32 for k > 6. The difference of order j is j! times a
// combination of the coefficients of m^k for k >= j, so from order 6 on
// (v(6!) = 4) every difference is 0 modulo 2^31: each lane steps on exactly
// with its differences of orders 0 .. 5.
static_assert(HitPositions::kSequences == 8 && HitPositions::kOrders == 6);

namespace {

constexpr uint64_t kMultiplier = RandomSource::kMultiplier;
constexpr uint64_t kUnitMask = (uint64_t{1} << 33) - 1;       // modulo 2^33
constexpr uint32_t kPositionMask = RandomSource::kStateMask;  // modulo 2^31
constexpr int kPositionBits = 31;

// The unit that stands for the value y.
constexpr uint64_t unitOf(uint64_t y) { return ((kMultiplier - 1) * y + kMultiplier) & kUnitMask; }

// Counts the steps of the generator from one value of y to the others.
class StepCounter {
 public:
  explicit StepCounter(uint32_t from) : fromInverse_(inverseOfOdd(unitOf(from))) {
    uint64_t power = inverseOfOdd(kMultiplier) & kUnitMask;
    for (uint64_t& inversePower : inversePowers_) {
      inversePower = power;
      power = power * power & kUnitMask;
    }
  }

  // The steps, fewer than 2^31, after which the generator reaches y.
  uint32_t stepsTo(uint64_t y) const {
    // The n with a^n = h. Since a^(2^i) = 1 + 2^(i+2) (mod 2^(i+3)), once
    // the bits of n below i are divided out of h, h is 1 modulo 2^(i+2), and
    // bit i of n is set exactly when h is not 1 modulo 2^(i+3).
    // The bits are as likely set as not: chosen without a branch, which
    // would mispredict on every other bit.
    uint64_t h = unitOf(y) * fromInverse_ & kUnitMask;
    uint32_t n = 0;
    for (int i = 0; i < kPositionBits; ++i) {
      const bool set = (h & ((uint64_t{8} << i) - 1)) != 1;
      const uint64_t factor = 1 ^ ((inversePowers_[i] ^ 1) & (0 - uint64_t{set}));
      h = h * factor & kUnitMask;
      n |= uint32_t{set} << i;
    }
    return n;
  }

 private:
  uint64_t fromInverse_;
  std::array<uint64_t, kPositionBits> inversePowers_;  // a^-(2^i) modulo 2^33
};

using Differences =
    std::array<std::array<uint32_t, HitPositions::kSequences>, HitPositions::kOrders>;
using WideDifferences =
    std::array<std::array<uint32_t, HitPositions::kWideSequences>, HitPositions::kOrders>;

// The differences of the sequences of `values` (lane by lane, values[m] for
// m = 0 .. kOrders-1) from the values.
template <size_t kCount>
std::array<std::array<uint32_t, kCount>, HitPositions::kOrders> differencesOf(
    std::array<std::array<uint32_t, kCount>, HitPositions::kOrders> values) {
  for (int k = 1; k < HitPositions::kOrders; ++k) {
    for (int m = HitPositions::kOrders - 1; m >= k; --m) {
      for (size_t r = 0; r < kCount; ++r) values[m][r] -= values[m - 1][r];
    }
  }
  return values;
}

// The differences of the wide lanes from those of the narrow ones: wide lane
// r takes narrow lane r at every even step, wide lane r + kSequences at every
// odd one. Their positions are polynomials of no higher degree, so that
// kOrders differences still step them on exactly.
WideDifferences widen(Differences d) {
  constexpr int kSequences = HitPositions::kSequences;
  WideDifferences values{};
  for (int m = 0; m < 2 * HitPositions::kOrders; ++m) {
    for (int r = 0; r < kSequences; ++r) {
      values[m / 2][static_cast<size_t>(r + kSequences * (m % 2))] = d[0][r];
    }
    for (int k = 0; k + 1 < HitPositions::kOrders; ++k) {
      for (int r = 0; r < kSequences; ++r) d[k][r] += d[k + 1][r];
    }
  }
  return differencesOf(values);
}

#if defined(__x86_64__)

// For each set of lanes, their indices in order, one a byte: the shuffle
// that packs the lanes of a vector that hold hits to its front.
constexpr std::array<uint64_t, 256> kPackLanes = [] {
  std::array<uint64_t, 256> table{};
  for (uint32_t lanes = 0; lanes < 256; ++lanes) {
    int packed = 0;
    for (uint64_t lane = 0; lane < 8; ++lane) {
      if (lanes >> lane & 1) table[lanes] |= lane << (8 * packed++);
    }
  }
  return table;
}();

// kSparse: the window holds few of the positions, so that most vectors
// hold none, and a branch past their store pays.
// The hits of one run into out[0 .. room-1], or nothing where they do not fit.
template <bool kSparse>
[[gnu::target("avx2")]] std::optional<size_t> findInRunAvx2(const Differences& differences,
                                                            uint32_t length, uint32_t from,
                                                            uint32_t count, uint32_t* out,
                                                            size_t room) {
  __m256i d[HitPositions::kOrders];
  for (int k = 0; k < HitPositions::kOrders; ++k) {
    d[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(differences[k].data()));
  }
  d[0] = _mm256_sub_epi32(d[0], _mm256_set1_epi32(static_cast<int>(from)));
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kPositionMask));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>(count));
  size_t n = 0;
  for (uint32_t t = 0; t < length; t += HitPositions::kSequences) {
    const __m256i position = _mm256_and_si256(d[0], mask);
    uint32_t lanes = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(limit, position))));
    if (length - t < HitPositions::kSequences) lanes &= (uint32_t{1} << (length - t)) - 1;
    if (!kSparse || lanes != 0) {
      if (n + HitPositions::kSequences > room) return std::nullopt;
      const __m256i order = _mm256_cvtepu8_epi32(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPackLanes[lanes])));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n),
                          _mm256_permutevar8x32_epi32(position, order));
      n += static_cast<size_t>(std::popcount(lanes));
    }
    // Spelled out, so that the differences stay in registers.
    d[0] = _mm256_add_epi32(d[0], d[1]);
    d[1] = _mm256_add_epi32(d[1], d[2]);
    d[2] = _mm256_add_epi32(d[2], d[3]);
    d[3] = _mm256_add_epi32(d[3], d[4]);
    d[4] = _mm256_add_epi32(d[4], d[5]);
  }
  return n;
}

// findInRunAvx2 with 16 lanes, packed by compression.
template <bool kSparse>
[[gnu::target("avx512f")]] std::optional<size_t> findInRunAvx512(const WideDifferences& differences,
                                                                 uint32_t length, uint32_t from,
                                                                 uint32_t count, uint32_t* out,
                                                                 size_t room) {
  __m512i d[HitPositions::kOrders];
  for (int k = 0; k < HitPositions::kOrders; ++k) d[k] = _mm512_loadu_si512(differences[k].data());
  d[0] = _mm512_sub_epi32(d[0], _mm512_set1_epi32(static_cast<int>(from)));
  const __m512i mask = _mm512_set1_epi32(static_cast<int>(kPositionMask));
  const __m512i limit = _mm512_set1_epi32(static_cast<int>(count));
  size_t n = 0;
  for (uint32_t t = 0; t < length; t += HitPositions::kWideSequences) {
    const __m512i position = _mm512_and_si512(d[0], mask);
    uint32_t lanes = _mm512_cmplt_epu32_mask(position, limit);
    if (length - t < HitPositions::kWideSequences) lanes &= (uint32_t{1} << (length - t)) - 1;
    if (!kSparse || lanes != 0) {
      if (n + HitPositions::kWideSequences > room) return std::nullopt;
      _mm512_storeu_si512(out + n,
                          _mm512_maskz_compress_epi32(static_cast<__mmask16>(lanes), position));
      n += static_cast<size_t>(std::popcount(lanes));
    }
    d[0] = _mm512_add_epi32(d[0], d[1]);
    d[1] = _mm512_add_epi32(d[1], d[2]);
    d[2] = _mm512_add_epi32(d[2], d[3]);
    d[3] = _mm512_add_epi32(d[3], d[4]);
    d[4] = _mm512_add_epi32(d[4], d[5]);
  }
  return n;
}

#endif

std::optional<size_t> findInRunSerially(Differences d, uint32_t length, uint32_t from,
                                        uint32_t count, uint32_t* out, size_t room) {
  for (uint32_t& position : d[0]) position -= from;
  size_t n = 0;
  for (uint32_t t = 0; t < length; t += HitPositions::kSequences) {
    if (n + HitPositions::kSequences > room) return std::nullopt;
    const uint32_t lanes = std::min<uint32_t>(HitPositions::kSequences, length - t);
    for (uint32_t r = 0; r < lanes; ++r) {
      const uint32_t position = d[0][r] & kPositionMask;
      out[n] = position;
      n += position < count;
    }
    for (int k = 0; k + 1 < HitPositions::kOrders; ++k) {
      for (int r = 0; r < HitPositions::kSequences; ++r) d[k][r] += d[k + 1][r];
    }
  }
  return n;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] std::optional<size_t> findInRunAvx2(const HitPositions::Run& run,
                                                            uint32_t from, uint32_t count,
                                                            bool sparse, uint32_t* out,
                                                            size_t room) {
  return sparse ? findInRunAvx2<true>(run.differences, run.length, from, count, out, room)
                : findInRunAvx2<false>(run.differences, run.length, from, count, out, room);
}

[[gnu::target("avx512f")]] std::optional<size_t> findInRunAvx512(const HitPositions::Run& run,
                                                                 uint32_t from, uint32_t count,
                                                                 bool sparse, uint32_t* out,
                                                                 size_t room) {
  return sparse ? findInRunAvx512<true>(run.wideDifferences, run.length, from, count, out, room)
                : findInRunAvx512<false>(run.wideDifferences, run.length, from, count, out, room);
}
#endif

std::optional<size_t> findInRunSerially(const HitPositions::Run& run, uint32_t from, uint32_t count,
                                        bool, uint32_t* out, size_t room) {
  return findInRunSerially(run.differences, run.length, from, count, out, room);
}

using FindInRun = decltype(HitPositions::Kernels::findInRun);

// The forms of the kernel and what each needs, from the widest on: the
// vector forms count the lanes they keep with POPCNT.
constexpr KernelForm<FindInRun> kFindInRunForms[] = {
#if defined(__x86_64__)
    {{.vectors = VectorWidth::kAvx512, .popcnt = true}, findInRunAvx512},
    {{.vectors = VectorWidth::kAvx2, .popcnt = true}, findInRunAvx2},
#endif
    {kNeedsNothing, findInRunSerially},
};

// The upper halves that meet `test`, each that of 2^16 values of y.
uint64_t upperHalvesMeeting(DrawTest test) {
  return test.value > 32768 ? 0 : (32768u - test.value) / test.bound + 1;
}

}  // namespace

size_t HitPositions::roomFor(DrawTest test, uint32_t count) {
  // A buffer grown by doubling would touch each page of the hits again in
  // its copy, and a page first touched costs more than the hits written to it.
  const auto expected = static_cast<size_t>((upperHalvesMeeting(test) << 16) * count >> 31);
  return expected + 4 * static_cast<size_t>(std::sqrt(expected)) + kWideSequences;
}

HitPositions::Kernels HitPositions::kernelsFor(const Extensions& extensions) {
  return {chooseForm<FindInRun>(kFindInRunForms, extensions)};
}

HitPositions::HitPositions(uint32_t state, DrawTest test, Room room, const Kernels& kernels)
    : room_(room), kernels_(kernels) {
  // Position p is the draw that leaves y after p + 1 steps.
  const StepCounter counter(state - 1);
  for (uint32_t upper = test.value; upper <= 32768; upper += test.bound) {
    // The states with this upper half, of which the generator's are 1 .. 2^31.
    const uint64_t first = std::max<uint64_t>(uint64_t{upper} << 16, 1) - 1;
    const uint64_t end = std::min<uint64_t>(uint64_t{upper + 1} << 16, (uint64_t{1} << 31) + 1) - 1;
    Run& run = runs_[runCount_++];
    run.length = static_cast<uint32_t>(end - first);
    Differences values;
    for (int m = 0; m < kOrders; ++m) {
      for (int r = 0; r < kSequences; ++r) {
        values[m][r] = counter.stepsTo(first + r + kSequences * m) - 1;
      }
    }
    run.differences = differencesOf(values);
    run.wideDifferences = widen(run.differences);
  }
}

std::optional<HitPositions::Hits> HitPositions::find(uint64_t from, uint32_t count) {
  // Positions are taken modulo 2^31, the period of the stream.
  const uint32_t start = static_cast<uint32_t>(from);
  // Under one position in 64 of the period in the window: fewer than one
  // vector of eight in eight holds one.
  const bool sparse = count < (uint32_t{1} << 31) / 64;
  const size_t buckets = bucketsFor(count);
  if (buckets > room_.bucketEnds.size()) return std::nullopt;
  uint32_t* const found = room_.found.data();
  const size_t room = room_.found.size();
  size_t n = 0;
  for (const Run& run : std::span(runs_).first(runCount_)) {
    const std::optional<size_t> inRun =
        kernels_.findInRun(run, start, count, sparse, found + n, room - n);
    if (!inRun) return std::nullopt;
    n += *inRun;
  }
  // One pass of a counting sort by bucket.
  const std::span<uint32_t> bucketEnds = room_.bucketEnds.first(buckets);
  std::fill(bucketEnds.begin(), bucketEnds.end(), 0);
  for (size_t h = 0; h < n; ++h) ++bucketEnds[found[h] >> kBucketBits];
  uint32_t end = 0;
  for (uint32_t& bucketEnd : bucketEnds) bucketEnd = end += bucketEnd;
  uint32_t* const hits = room_.hits.data();
  for (size_t h = n; h-- > 0;) hits[--bucketEnds[found[h] >> kBucketBits]] = found[h];
  // Each bucket's count moved its end to its start, which is the end of the
  // bucket before.
  std::copy(bucketEnds.begin() + 1, bucketEnds.end(), bucketEnds.begin());
  bucketEnds.back() = static_cast<uint32_t>(n);
  return Hits{{hits, n}, bucketEnds};
}

}  // namespace testgen
