// The positions in the stream of the draws that meet a rare test, found from
// the values that meet it instead of by making the draws.
//
// In y = state - 1 the generator is y' = a y + a (mod 2^31). Its values
// w = (a - 1) y + a (mod 2^33) are multiplied by a at every step, and as
// a = 5 (mod 8) they run through all 2^31 units w = 1 (mod 4) modulo 2^33:
// the steps from one value of y to another are a discrete logarithm to
// base a, found bit by bit. A draw meets a test on the upper half of its
// state, so the values that meet it form runs of up to 2^16 consecutive y,
// and along a run the steps are a polynomial of low degree in the value
// (hit_positions.cc says why): the steps to every value of a run follow from
// a few of them by additions, eight values at a time.

#ifndef FAST_HITS_HIT_POSITIONS_H_
#define FAST_HITS_HIT_POSITIONS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "cpu/extensions.h"
#include "patterns/draw_tests.h"

namespace testgen {

class HitPositions {
 public:
  // The most draws one call of find() looks at.
  static constexpr uint32_t kMaxCount = uint32_t{1} << 30;
  // The values of a run are taken in kSequences interleaved sequences, along
  // each of which the steps are a polynomial of degree below kOrders; and
  // by AVX-512 vectors in twice as many, whose polynomials are those of
  // every other value of the narrow ones. A vector lane steps one sequence.
  static constexpr int kSequences = 8;
  static constexpr int kWideSequences = 2 * kSequences;
  static constexpr int kOrders = 6;
  // Hits are put in order by buckets of 2^kBucketBits draws only: the
  // order within a bucket is left to be made where it is needed.
  static constexpr int kBucketBits = 16;

  // The smallest bound of a test whose hits are found here, and the most
  // runs of values that meet such a test.
  static constexpr uint16_t kMinBound = 1000;
  static constexpr size_t kMaxRuns = 32768 / kMinBound + 1;

  // Room for the hits of one call of find(): as they are found, as they are
  // put in buckets, and the ends of the buckets.
  struct Room {
    std::span<uint32_t> found;
    std::span<uint32_t> hits;  // as many as found
    std::span<uint32_t> bucketEnds;
  };

  // The values y of one run, and the positions of the draws with them: lane
  // r holds the repeated differences, of orders 0 .. kOrders-1, of the
  // positions of the values first + r + kSequences m over m.
  struct Run {
    uint32_t length;
    std::array<std::array<uint32_t, kSequences>, kOrders> differences;
    std::array<std::array<uint32_t, kWideSequences>, kOrders> wideDifferences;
  };

  // The kernel that writes the positions of `run` in the window of `count`
  // draws from `from` into out[0 .. room-1], as offsets from `from`, and
  // returns their number; nothing where they do not fit. `sparse`: the
  // window holds few of the positions. In the form chosen for the run.
  struct Kernels {
    std::optional<size_t> (*findInRun)(const Run& run, uint32_t from, uint32_t count, bool sparse,
                                       uint32_t* out, size_t room);
  };
  // The widest form that `extensions` run.
  static Kernels kernelsFor(const Extensions& extensions);

  // The hits to make room for, in `found` and in `hits`, for a window of
  // `count` draws: those to expect, four standard deviations more, and the
  // whole vector that a kernel stores last.
  static size_t roomFor(DrawTest test, uint32_t count);
  // The buckets of a window of `count` draws.
  static size_t bucketsFor(uint32_t count) { return (size_t{count} >> kBucketBits) + 1; }

  // Position 0 is the draw after the one that left a random source at
  // `state`. The work of a call of find() grows with the number of upper
  // halves that meet the test, about 32768 / bound. The hits go to `room`.
  // REQUIRES: test.tests(), test.bound >= kMinBound.
  HitPositions(uint32_t state, DrawTest test, Room room, const Kernels& kernels);
  HitPositions(const HitPositions&) = delete;
  HitPositions& operator=(const HitPositions&) = delete;

  // The hits of one call of find(), as offsets from its `from`: bucket b
  // holds, in no particular order, the offsets in [b, b + 1) times
  // 2^kBucketBits, at [bucketEnds[b-1], bucketEnds[b]) of `offsets` (from 0
  // for b = 0). Valid until the next call; the caller may drop hits of a
  // bucket and move the bucket ends down.
  struct Hits {
    std::span<uint32_t> offsets;
    std::span<uint32_t> bucketEnds;
  };

  // The draws at positions from .. from + count - 1 that meet the test;
  // nothing where they are more than the room holds.
  // REQUIRES: count <= kMaxCount.
  std::optional<Hits> find(uint64_t from, uint32_t count);

  // The room of the calls of find() from now on.
  void setRoom(Room room) { room_ = room; }

 private:
  std::array<Run, kMaxRuns> runs_;
  size_t runCount_ = 0;
  Room room_;
  Kernels kernels_;
};

}  // namespace testgen

#endif  // FAST_HITS_HIT_POSITIONS_H_
