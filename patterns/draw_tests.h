// A test on one draw of a random source, tests on the draws of cells that
// follow each other, and division by a bound without a divide instruction.

#ifndef PATTERNS_DRAW_TESTS_H_
#define PATTERNS_DRAW_TESTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace testgen {

// A test on one draw: it is met when draw(bound) yields `value`.
// A bound of 0 tests nothing.
struct DrawTest {
  uint16_t bound = 0;
  uint16_t value = 0;

  constexpr bool tests() const { return bound != 0; }
  constexpr bool metBy(uint16_t upper) const { return upper % bound == value; }
  bool operator==(const DrawTest&) const = default;
};

// Makes one draw of `random` and tells whether it meets `test`, so that a
// recipe's rule and its cell patterns name the same test.
// REQUIRES: test.tests().
template <class Random>
constexpr bool drawMeets(Random& random, DrawTest test) {
  return random.draw(test.bound) == test.value;
}

// The smallest bound of a rare test: its hits are at most one draw in about
// 400, few enough to be found from the values that meet the test instead of
// by making the draws.
inline constexpr uint16_t kMinRareBound = 400;

// A test of the draw at `offset` in each quiet cell whose hit does not make
// the cell an event: the cell makes its draws as any other, and only shows
// another digit.
struct ShownTest {
  DrawTest test;
  int offset = 0;
  bool operator==(const ShownTest&) const = default;
};

// A draw `distance` draws before another that must meet `test` for a hit of
// the other to count, as a long cell's trigger stands before its later draws;
// none where `test` tests nothing.
struct LeadingDraw {
  DrawTest test{};
  uint16_t distance = 0;
  bool operator==(const LeadingDraw&) const = default;
};

// Tests on draws made in cells of `stride` draws each: the draw at offset o
// of a cell meets byOffset[o], and never one that tests nothing.
struct StridedTest {
  static constexpr int kMaxStride = 3;

  int stride = 1;
  std::array<DrawTest, kMaxStride> byOffset{};

  // The test of the draw at `position`, for cells that start at positions
  // equal to `phase` modulo the stride.
  constexpr DrawTest at(size_t position, size_t phase) const {
    const size_t s = static_cast<size_t>(stride);
    return byOffset[(position % s + s - phase % s) % s];
  }
  // Compared on every row that a scanner passes: as its bytes, which are
  // all of its value, in two loads instead of a branch per member.
  bool operator==(const StridedTest& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};
static_assert(std::has_unique_object_representations_v<StridedTest>);

// Division by a bound known only at run time, without a divide
// instruction: for every upper half h (0 .. 32768),
// h div bound = (h * multiplier) >> (16 + shift). The smallest shift with
// 2^(shift+1) >= bound keeps the rounding error of the multiplier below
// one unit for dividends up to 2^15.
struct Divisor {
  uint16_t bound = 0;
  uint16_t multiplier = 0;
  int shift = 0;

  // REQUIRES: bound >= 2.
  static constexpr Divisor of(uint16_t bound) {
    Divisor divisor{bound, 0, 0};
    while ((2 << divisor.shift) < bound) ++divisor.shift;
    const uint32_t scale = uint32_t{1} << (16 + divisor.shift);
    divisor.multiplier = static_cast<uint16_t>((scale + bound - 1) / bound);
    return divisor;
  }

  constexpr uint16_t remainder(uint16_t upper) const {
    const uint32_t quotient = (uint32_t{upper} * multiplier) >> (16 + shift);
    return static_cast<uint16_t>(upper - quotient * bound);
  }
};

}  // namespace testgen

#endif  // PATTERNS_DRAW_TESTS_H_
