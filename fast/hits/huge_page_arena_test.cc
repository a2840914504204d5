#include "fast/hits/huge_page_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

#include "fast/hits/uninitialized_vector.h"

namespace testgen {

namespace {

constexpr size_t kHugePage = HugePageArena::kHugePage;

bool aligned(const void* address) { return reinterpret_cast<uintptr_t>(address) % 64 == 0; }

TEST(HugePageArenaTest, HandsOutDisjointLinesUntilFull) {
  HugePageArena arena(1);  // one huge page
  char* first = static_cast<char*>(arena.take(100));
  char* second = static_cast<char*>(arena.take(1000));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(aligned(first) && aligned(second));
  EXPECT_GE(second, first + 100);
  std::memset(first, 1, 100);
  std::memset(second, 2, 1000);
  EXPECT_EQ(first[99], 1);
  EXPECT_TRUE(arena.owns(first) && arena.owns(second + 999));

  // The rest of the page, 128 and 1024 bytes taken, and then nothing.
  EXPECT_EQ(arena.take(kHugePage - 1152 + 1), nullptr);
  char* rest = static_cast<char*>(arena.take(kHugePage - 1152));
  ASSERT_NE(rest, nullptr);
  rest[kHugePage - 1153] = 3;
  EXPECT_EQ(arena.take(1), nullptr);
  EXPECT_FALSE(arena.owns(rest + (kHugePage - 1152)));
  EXPECT_EQ(arena.take(SIZE_MAX), nullptr);

  const auto heap = std::make_unique<char>();
  EXPECT_FALSE(arena.owns(heap.get()));
}

TEST(HugePageArenaTest, VectorMovesToTheHeapWhenFull) {
  HugePageArena arena(1);
  UninitializedVector<uint32_t> values{DefaultInitAllocator<uint32_t>(&arena)};
  values.resize(1000);
  std::iota(values.begin(), values.end(), 0);
  EXPECT_TRUE(arena.owns(values.data()));

  // Too large for what the arena has left: the contents move along.
  values.resize(kHugePage / sizeof(uint32_t));
  EXPECT_FALSE(arena.owns(values.data()));
  EXPECT_EQ(values[999], 999u);
  values.clear();
  values.shrink_to_fit();  // gives the heap's buffer back, as the sanitizers check
}

}  // namespace

}  // namespace testgen
