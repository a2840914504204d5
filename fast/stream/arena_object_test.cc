#include "fast/stream/arena_object.h"

#include <gtest/gtest.h>

namespace testgen {

namespace {

// Counts the objects made and ended, by the value each was made with.
struct Counted {
  Counted(int value, int& ended) : value(value), ended(ended) {}
  ~Counted() { ended += value; }
  int value;
  int& ended;
};

TEST(ArenaObjectTest, EachObjectEndsOnceWhateverEndsIt) {
  PageArena arena(4096, 0);
  ASSERT_TRUE(arena.reserved());
  int ended = 0;
  {
    ArenaObject<Counted> object(arena);
    EXPECT_FALSE(object.made());
    object.reset();  // nothing to end
    EXPECT_EQ(ended, 0);
    object.emplace(1, ended);
    EXPECT_TRUE(object.made());
    EXPECT_EQ(object->value, 1);
    // A new object ends the one before, in the same room.
    Counted* first = &*object;
    object.emplace(10, ended);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(&*object, first);
    object.reset();
    EXPECT_EQ(ended, 11);
    EXPECT_FALSE(object.made());
    object.emplace(100, ended);
  }
  // The owner's end ends the object it holds.
  EXPECT_EQ(ended, 111);
}

TEST(ArenaObjectTest, RoomsOfOneArenaApart) {
  PageArena arena(4096, 0);
  int ended = 0;
  ArenaObject<Counted> a(arena), b(arena);
  a.emplace(1, ended);
  b.emplace(2, ended);
  EXPECT_NE(&*a, &*b);
  EXPECT_EQ(a->value, 1);
  EXPECT_EQ(b->value, 2);
}

}  // namespace

}  // namespace testgen
