// A test on one draw of a random source, and division by its bound without
// a divide instruction.

#ifndef SUPPORT_DRAW_TEST_H_
#define SUPPORT_DRAW_TEST_H_

#include <cstdint>

// A test on one draw: it is met when draw(bound) yields `value`.
// A bound of 0 tests nothing.
struct DrawTest {
  uint16_t bound = 0;
  uint16_t value = 0;

  constexpr bool tests() const { return bound != 0; }
  constexpr bool metBy(uint16_t upper) const { return upper % bound == value; }
  bool operator==(const DrawTest&) const = default;
};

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

#endif  // SUPPORT_DRAW_TEST_H_
