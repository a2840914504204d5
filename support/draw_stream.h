// The draws of a random source computed a block ahead, so that the picture
// phase reads them instead of stepping the generator once per draw. draw()
// gives the same values in the same order as RandomSource::draw; peek() lets
// a scanner look at the draws to come without making them.
//
// The generator is affine modulo 2^31 in y = state - 1: y' = a y + a. Its
// k-step jump y -> A_k y + C_k lets vector lanes produce consecutive draws
// side by side.

#ifndef SUPPORT_DRAW_STREAM_H_
#define SUPPORT_DRAW_STREAM_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/random_source.h"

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
      jump = {power.multiplier * jump.multiplier, power.multiplier * jump.increment + power.increment};
    }
    power = {power.multiplier * power.multiplier, power.multiplier * power.increment + power.increment};
  }
  return jump;
}

// Writes the upper halves of the next `count` draws of the generator with
// `state` into `out` (the value each draw reduces modulo its bound, 0 ..
// 32768), and leaves `state` as if those draws had been made.
// REQUIRES: count is a multiple of kDrawGroup.
inline constexpr size_t kDrawGroup = 64;
void fillUpperHalves(uint32_t& state, uint16_t* out, size_t count);

// The portable form of fillUpperHalves, one draw after the other.
void fillUpperHalvesSerially(uint32_t& state, uint16_t* out, size_t count);

class DrawStream {
 public:
  // Draws computed at once: large against kMaxPeek, so that little is
  // moved when a block is appended, and small enough for the cache.
  static constexpr size_t kBlock = 32768;
  // The most draws that peek() guarantees at once: a row of 1000 cells of
  // three draws each fits.
  static constexpr size_t kMaxPeek = 4096;
  // Readable values after the last one peeked, for vector loads.
  static constexpr size_t kPadding = 64;

  // Continues where a random source with `state` stands.
  explicit DrawStream(uint32_t state) : state_(state) {}
  DrawStream(const DrawStream&) = delete;
  DrawStream& operator=(const DrawStream&) = delete;

  // REQUIRES: 1 <= bound <= 65535.
  uint16_t draw(uint16_t bound) {
    if (next_ == end_) refill();
    return static_cast<uint16_t>(upper_[next_++] % bound);
  }

  // The upper halves of the next `count` draws, followed by at least
  // kPadding readable values. REQUIRES: count <= kMaxPeek.
  const uint16_t* peek(size_t count) {
    if (end_ - next_ < count) refill();
    return upper_.data() + next_;
  }

  // Makes the next `count` draws without looking at them.
  // REQUIRES: the last peek() covered them.
  void skip(size_t count) { next_ += count; }

 private:
  // Keeps the draws not yet made and appends a new block after them.
  void refill();

  uint32_t state_;  // of the generator after the last draw computed
  size_t next_ = 0;
  size_t end_ = 0;
  std::array<uint16_t, kMaxPeek + kBlock + kPadding> upper_{};
};

#endif  // SUPPORT_DRAW_STREAM_H_
