#include "fast/stream/rare_hit_memory.h"

#include <gtest/gtest.h>

namespace testgen {

namespace {

using Pages = PageArena::Pages;

// The test with the most hits in a window, and one with few.
constexpr DrawTest kManyHits{RareHits::kMinWindowBound, 0};
constexpr DrawTest kFewHits{60000, 0};

TEST(RareHitMemoryTest, WindowsNoLongerThanTheStream) {
  EXPECT_EQ(RareHitMemory(1).window(), RareHitMemory::kMinRareWindow);
  EXPECT_EQ(RareHitMemory(uint64_t{1} << 40).window(), RareHits::kWindow);
  const uint64_t between = (uint64_t{RareHitMemory::kMinRareWindow} + RareHits::kWindow) / 2;
  EXPECT_EQ(RareHitMemory(between).window(), between);
}

// Hits go into ordinary pages until a test wants many of them; from then
// on, that test's and every later test's go into huge pages while they last.
TEST(RareHitMemoryTest, HugePagesFromTheFirstTestWithManyHitsOn) {
  constexpr uint64_t kDraws = uint64_t{1} << 40;
  constexpr size_t kTakes = 9;
  PageArena arena(RareHitMemory::ordinaryRoom(kDraws, kTakes),
                  RareHitMemory::hugePageRoom(kDraws, kTakes));
  ASSERT_TRUE(arena.reserved());
  RareHitMemory memory(kDraws);
  const size_t huge = arena.room(Pages::kHuge);
  ASSERT_GT(huge, 0u);

  EXPECT_FALSE(memory.take(arena, kFewHits).empty());
  EXPECT_EQ(arena.room(Pages::kHuge), huge) << "few hits, in ordinary pages";
  const std::span<uint32_t> many = memory.take(arena, kManyHits);
  EXPECT_EQ(many.size(), RareHits::memoryFor(kManyHits, memory.window()));
  EXPECT_LT(arena.room(Pages::kHuge), huge) << "many hits, in huge pages";
  const size_t left = arena.room(Pages::kHuge);
  EXPECT_FALSE(memory.take(arena, kFewHits).empty());
  EXPECT_LT(arena.room(Pages::kHuge), left) << "few hits after many, in huge pages too";
  // A test whose hits are not found by window takes none.
  EXPECT_TRUE(memory.take(arena, DrawTest{RareHits::kMinWindowBound - 1, 0}).empty());
}

TEST(RareHitMemoryTest, OrdinaryPagesForAShortStream) {
  constexpr uint64_t kDraws = RareHitMemory::kMinRareWindow;
  EXPECT_EQ(RareHitMemory::hugePageRoom(kDraws, 9), 0u);
  PageArena arena(RareHitMemory::ordinaryRoom(kDraws, 9), 0);
  RareHitMemory memory(kDraws);
  for (int take = 0; take < 9; ++take) EXPECT_FALSE(memory.take(arena, kManyHits).empty()) << take;
}

}  // namespace

}  // namespace testgen
