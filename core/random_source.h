// The one source of chance of every generator: a 31-bit linear congruential
// generator whose draws are the upper half of the state reduced modulo a bound.

#ifndef CORE_RANDOM_SOURCE_H_
#define CORE_RANDOM_SOURCE_H_

#include <cstdint>

namespace testgen {

class RandomSource {
 public:
  static constexpr uint32_t kMultiplier = 22695477;  // 0x015A4E35
  static constexpr uint32_t kStateMask = 0x7FFFFFFF;

  explicit constexpr RandomSource(uint32_t seed) : state_(seed) {}

  // Returns a value in 0 .. bound-1 and advances the state once, whatever
  // the bound: draw(1) yields 0 and still moves the stream on.
  // REQUIRES: 1 <= bound <= 65535.
  constexpr uint16_t draw(uint16_t bound) {
    // The increment comes after the mask, so the state may become exactly
    // 0x80000000, whose upper half is 32768.
    state_ = ((state_ * kMultiplier) & kStateMask) + 1;
    return static_cast<uint16_t>(static_cast<uint16_t>(state_ >> 16) % bound);
  }

  constexpr uint32_t state() const { return state_; }

 private:
  uint32_t state_;
};

// Makes `count` draws below `bound` in order and returns their sum, taken as
// an unsigned 16-bit value the way the recipes divide it.
// REQUIRES: count * (bound - 1) <= 65535.
constexpr uint16_t sumOfDraws(RandomSource& random, int count, uint16_t bound) {
  uint16_t sum = 0;
  for (int n = 0; n < count; ++n) sum = static_cast<uint16_t>(sum + random.draw(bound));
  return sum;
}

}  // namespace testgen

#endif  // CORE_RANDOM_SOURCE_H_
