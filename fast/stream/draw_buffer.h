// The draws of a stream computed a block ahead into a buffer, by the vector
// lanes: a refill keeps the draws not yet made and appends a block after
// them, and the lanes jump to where the stream starts computing again.

#ifndef FAST_STREAM_DRAW_BUFFER_H_
#define FAST_STREAM_DRAW_BUFFER_H_

#include <cstddef>
#include <cstdint>

#include "fast/draws/draw_lanes.h"
#include "fast/stream/arena_object.h"
#include "port/page_arena.h"

namespace testgen {

class DrawBuffer {
 public:
  // Draws computed at once: large against kMaxReserve, so that little is
  // moved when a block is appended, and small enough for the cache.
  static constexpr size_t kBlock = DrawLanes::kBlock;
  // The most draws that a reserve provides at once: a row of 1000 cells of
  // up to five draws each, and the draws of the cell after them.
  static constexpr size_t kMaxReserve = 8192;
  // A refill keeps whole words of draws, fewer than kMaxReserve and a word.
  static constexpr size_t kCapacity = kMaxReserve + 64 + kBlock;
  // Words of hits for the draws, the word after them, and one that the
  // walks over cells read past the draws they use.
  static constexpr size_t kWords = kCapacity / 64 + 3;
  // Hits are found a word past the last draw asked for; the walks over
  // cells read draws a word further.
  static constexpr size_t kPadding = 192;

  // The room the buffer takes of an arena.
  static constexpr size_t kRoom = PageArena::roomFor((kCapacity + kPadding) * sizeof(uint16_t)) +
                                  PageArena::roomFor(sizeof(DrawLanes));

  // Takes the buffer's room from `arena`, which outlives it; the lanes are
  // made in theirs when first needed, as a stream that only passes quiet
  // cells needs none. Check reserved().
  DrawBuffer(PageArena& arena, const LaneKernels& kernels);
  DrawBuffer(const DrawBuffer&) = delete;
  DrawBuffer& operator=(const DrawBuffer&) = delete;

  bool reserved() const { return upper_ != nullptr; }

  // The upper halves of the computed draws, by position in the buffer;
  // position 0 is the stream's position base().
  const uint16_t* upper() const { return upper_; }
  uint64_t base() const { return base_; }
  // The buffer's position of the next draw to make, and the end of those computed.
  size_t next() const { return next_; }
  size_t end() const { return end_; }

  // The next draw's upper half, which it makes. REQUIRES: next() < end().
  uint16_t take() { return upper_[next_++]; }
  // Makes the draws before `position`. REQUIRES: next() <= position <= end().
  void advanceTo(size_t position) { next_ = position; }

  // Moves the draws not yet made, from the word that holds the next one on,
  // to the front, and returns the words moved past.
  size_t keepUnmade();
  // Appends a block of draws after the end, of the stream that starts after
  // the state `start`. REQUIRES: end() + kBlock <= kCapacity.
  void appendBlock(uint32_t start);
  // Empties the buffer, to be filled from stream position `position` on.
  void restartAt(uint32_t start, uint64_t position);

 private:
  // Left uninitialized where it is written before it is read: a stream that
  // never computes draws touches none of its pages.
  uint16_t* upper_;  // kCapacity + kPadding of them
  ArenaObject<DrawLanes> lanes_;
  LaneKernels kernels_;
  uint64_t lanesAt_ = 0;  // the position of the draw that the lanes make next
  uint64_t base_ = 0;
  size_t next_ = 0;
  size_t end_ = 0;
};

}  // namespace testgen

#endif  // FAST_STREAM_DRAW_BUFFER_H_
