// The draws of a random source computed a block at a time without a single
// multiplication, in 16-bit vector lanes.
//
// In y = state - 1 the generator is y' = a y + a (mod 2^31), and its jump by
// kLanes draws is y -> A y + C with A = 1 (mod 2^16). So the draws kLanes
// apart, y_i, y_{i+kLanes}, y_{i+2 kLanes}, ..., have differences that grow
// by a constant step, (A - 1) times the first difference, whose low 16 bits
// are 0; the next difference, (A - 1)^2 times it, is 0 modulo 2^31. Lane i
// therefore moves on kLanes draws with three additions: the low halves of y
// and of the difference, whose carry goes into the high half of y, and the
// step into the high half of the difference.

#ifndef FAST_DRAWS_DRAW_LANES_H_
#define FAST_DRAWS_DRAW_LANES_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/random_source.h"
#include "cpu/extensions.h"
#include "fast/draws/draw_jumps.h"

namespace testgen {

// The kernels of the lanes, each in the form chosen for the run: jump moves
// the lanes on, fill writes a block of draws (their arguments: the lanes'
// low, high, gap, lowGap and step, then the jump or the block's room).
struct LaneKernels {
  void (*jump)(uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, DrawJump);
  void (*fill)(uint16_t*, uint16_t*, uint16_t*, const uint16_t*, const uint16_t*, uint16_t*);
};

// The widest forms of the lanes' kernels that `extensions` run.
LaneKernels chooseLaneKernels(const Extensions& extensions);

class DrawLanes {
 public:
  // The smallest jump whose multiplier is 1 modulo 2^16: the multiplier is
  // 5 modulo 8, so its powers reach 1 modulo 2^16 after 2^14 steps.
  static constexpr size_t kLanes = 16384;
  // Each lane makes four draws a block: the state of the lanes is read and
  // written once for every four vectors of draws, and a block fits in the
  // cache together with that state.
  static constexpr size_t kBlock = 4 * kLanes;

  // Starts with the draw after the one that left a random source at `state`,
  // and computes with `kernels`.
  DrawLanes(uint32_t state, const LaneKernels& kernels);
  DrawLanes(const DrawLanes&) = delete;
  DrawLanes& operator=(const DrawLanes&) = delete;

  // Moves the lanes on by `draws` draws, as if that many had been filled,
  // at the cost of a few multiplications a lane; the stream repeats after
  // 2^31 draws, so a jump of 2^31 - n goes n draws back.
  void jump(uint64_t draws);

  // Writes the upper halves of the next kBlock draws into `out`, the value
  // each draw reduces modulo its bound (0 .. 32768), in the order they are made.
  void fill(uint16_t* out);

 private:
  // Lane i holds the draw y = high * 2^16 + low that is next at position i of
  // a block, and its difference to the draw kLanes later, (gap * 2^16 +
  // lowGap); `step` is the high half of the constant by which that
  // difference grows. `low` and `lowGap` are kept with their top bit
  // flipped, so that the carry of their sum is a signed comparison.
  template <class T>
  using Lanes = std::array<T, kLanes>;
  alignas(64) Lanes<uint16_t> low_;
  alignas(64) Lanes<uint16_t> high_;
  alignas(64) Lanes<uint16_t> gap_;
  alignas(64) Lanes<uint16_t> lowGap_;
  alignas(64) Lanes<uint16_t> step_;
  LaneKernels kernels_;
};

// Writes the upper halves of the next `count` draws of the generator with
// `state` into `out` (the value each draw reduces modulo its bound, 0 ..
// 32768), one draw after the other, and leaves `state` as if those draws
// had been made.
void fillUpperHalvesSerially(uint32_t& state, uint16_t* out, size_t count);

}  // namespace testgen

#endif  // FAST_DRAWS_DRAW_LANES_H_
