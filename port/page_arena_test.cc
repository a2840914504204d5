/*
 * Tests the arena at its limits: how sizes are rounded, where each part starts, and that a part
 * hands out its last byte and then nothing more. The two parts fill independently of each other.
 */
#include "port/page_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace testgen {

namespace {

using Pages = PageArena::Pages;
constexpr size_t kHugePage = PageArena::kHugePage;

bool aligned(const void* address, size_t to) {
  return reinterpret_cast<uintptr_t>(address) % to == 0;
}

TEST(PageArenaTest, HandsOutDisjointAlignedRoomUntilEachPartIsFull) {
  PageArena arena(1000, 1);  // 1024 bytes of ordinary pages, one huge page
  ASSERT_TRUE(arena.reserved());
  char* first = static_cast<char*>(arena.take(100));
  // The first 100 bytes took 128, and 128 + 896 = 1024 fills the part exactly.
  char* second = static_cast<char*>(arena.take(896));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(aligned(first, 64) && aligned(second, 64));
  EXPECT_GE(second, first + 100);
  std::memset(first, 1, 100);
  std::memset(second, 2, 896);
  EXPECT_EQ(first[99], 1);
  EXPECT_EQ(arena.room(Pages::kOrdinary), 0u);
  EXPECT_EQ(arena.take(1), nullptr);

  // The huge part starts at a huge page, apart from the ordinary one.
  char* huge = static_cast<char*>(arena.take(kHugePage - 64, Pages::kHuge));
  ASSERT_NE(huge, nullptr);
  EXPECT_TRUE(aligned(huge, kHugePage));
  EXPECT_TRUE(huge >= second + 896 || huge + kHugePage <= first);
  huge[kHugePage - 65] = 3;
  // 65 bytes round up to 128 but only 64 are left. The refusal takes nothing, so the next 64 still
  // fit.
  EXPECT_EQ(arena.take(65, Pages::kHuge), nullptr);
  EXPECT_NE(arena.take(64, Pages::kHuge), nullptr);
  EXPECT_EQ(arena.take(1, Pages::kHuge), nullptr);
  // Rounding SIZE_MAX up wraps to 0, which would fit even a full part; the arena refuses it
  // because the rounded size is below the one asked for.
  EXPECT_EQ(arena.take(SIZE_MAX, Pages::kHuge), nullptr);
}

TEST(PageArenaTest, AnArenaWithoutHugePagesHasNoneToHandOut) {
  PageArena arena(4096, 0);
  ASSERT_TRUE(arena.reserved());
  EXPECT_EQ(arena.room(Pages::kHuge), 0u);
  EXPECT_EQ(arena.take(1, Pages::kHuge), nullptr);
  EXPECT_NE(arena.take<uint64_t>(512), nullptr);
}

}  // namespace

}  // namespace testgen
