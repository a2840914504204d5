#include "fast/stream/draw_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/random_source.h"
#include "fast/draws/draw_jumps.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// The upper half of the state after the draw at `position` of the stream
// that starts after `state`.
uint16_t upperAt(uint32_t state, uint64_t position) {
  return static_cast<uint16_t>(stateAfterDraws(state, position + 1) >> 16);
}

// Refills that keep what is not made yet, and restarts elsewhere in the
// stream, forward and back: the buffer holds the stream's draws at every
// position from its base on.
TEST(DrawBufferTest, HoldsTheStreamsDrawsAcrossRefillsAndRestarts) {
  constexpr uint32_t kStart = 36796489;
  for (const Extensions& level : forcedLevels()) {
    SCOPED_TRACE(describe(level));
    PageArena arena(DrawBuffer::kRoom, 0);
    DrawBuffer buffer(arena, chooseLaneKernels(level));
    ASSERT_TRUE(buffer.reserved());
    const auto expectHeld = [&](const char* when) {
      for (size_t p = buffer.next(); p < buffer.end(); p += 997) {
        ASSERT_EQ(buffer.upper()[p], upperAt(kStart, buffer.base() + p)) << when << ", " << p;
      }
    };
    buffer.appendBlock(kStart);
    expectHeld("first block");
    // A refill comes when fewer draws are left than a reserve asks for.
    for (const size_t left : {size_t{5}, size_t{4000}, DrawBuffer::kMaxReserve}) {
      const size_t made = buffer.end() - left;
      buffer.advanceTo(made);
      const uint64_t nextPosition = buffer.base() + buffer.next();
      const size_t words = buffer.keepUnmade();
      EXPECT_EQ(words, made / 64);
      EXPECT_EQ(buffer.base() + buffer.next(), nextPosition);
      buffer.appendBlock(kStart);
      expectHeld("after a refill");
    }
    for (const uint64_t position : {uint64_t{1} << 30, uint64_t{12345}, uint64_t{7}}) {
      buffer.restartAt(kStart, position);
      EXPECT_EQ(buffer.base(), position);
      EXPECT_EQ(buffer.end(), 0u);
      buffer.appendBlock(kStart);
      expectHeld("after a restart");
    }
  }
}

}  // namespace

}  // namespace testgen
