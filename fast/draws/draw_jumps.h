// Jumps of the random source: the state after any number of draws, found
// with a few multiplications instead of making the draws.

#ifndef FAST_DRAWS_DRAW_JUMPS_H_
#define FAST_DRAWS_DRAW_JUMPS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/random_source.h"

namespace testgen {

// The k-step jump of the generator in y = state - 1, modulo 2^32 (of which
// the low 31 bits are the generator's): y_{n+k} = multiplier * y_n + increment.
struct DrawJump {
  uint32_t multiplier;
  uint32_t increment;
};

constexpr DrawJump drawJump(uint64_t steps) {
  DrawJump jump{1, 0};
  DrawJump power{RandomSource::kMultiplier, RandomSource::kMultiplier};  // one step
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) {
      jump = {power.multiplier * jump.multiplier,
              power.multiplier * jump.increment + power.increment};
    }
    power = {power.multiplier * power.multiplier,
             power.multiplier * power.increment + power.increment};
  }
  return jump;
}

// The jumps by b * 2^(8k) draws, byte b = 0 .. 255 of place k = 0 .. 3; the
// stream repeats after 2^31 draws, so four places cover every jump.
inline constexpr std::array<std::array<DrawJump, 256>, 4> kByteJumps = [] {
  std::array<std::array<DrawJump, 256>, 4> jumps{};
  for (size_t k = 0; k < jumps.size(); ++k) {
    const DrawJump unit = drawJump(uint64_t{1} << (8 * k));
    jumps[k][0] = {1, 0};
    for (size_t b = 1; b < 256; ++b) {
      const DrawJump& before = jumps[k][b - 1];
      jumps[k][b] = {unit.multiplier * before.multiplier,
                     unit.multiplier * before.increment + unit.increment};
    }
  }
  return jumps;
}();

// The state of a random source with `state` after `steps` draws: one jump
// for each byte of `steps` up to its last that is not zero. The jumps are a
// chain of multiplications, and most jumps are short.
constexpr uint32_t stateAfterDraws(uint32_t state, uint64_t steps) {
  uint32_t y = state - 1;
  steps %= uint64_t{1} << 31;
  const size_t places = steps >> 16 == 0 ? 2 : kByteJumps.size();
  for (size_t k = 0; k < places; ++k) {
    const DrawJump& jump = kByteJumps[k][(steps >> (8 * k)) & 0xFF];
    y = jump.multiplier * y + jump.increment;
  }
  return (y & RandomSource::kStateMask) + 1;
}

}  // namespace testgen

#endif  // FAST_DRAWS_DRAW_JUMPS_H_
