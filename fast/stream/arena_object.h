// An object made in room that an arena holds, when it is first needed, and
// ended with its owner or when another takes its place. The room stays the
// arena's: its pages are touched only once an object is made in it.

#ifndef FAST_STREAM_ARENA_OBJECT_H_
#define FAST_STREAM_ARENA_OBJECT_H_

#include <memory>
#include <utility>

#include "port/page_arena.h"

namespace testgen {

template <class T>
class ArenaObject {
 public:
  // Takes the room from `arena`, which outlives this; nothing is made yet.
  // Where the arena has no room, nothing can be.
  explicit ArenaObject(PageArena& arena) : room_(arena.take<T>(1)) {}
  ArenaObject(const ArenaObject&) = delete;
  ArenaObject& operator=(const ArenaObject&) = delete;
  ~ArenaObject() { reset(); }

  // Makes the object from `args`, ending the one before.
  // REQUIRES: the arena had room.
  template <class... Args>
  T& emplace(Args&&... args) {
    reset();
    object_ = std::construct_at(room_, std::forward<Args>(args)...);
    return *object_;
  }

  void reset() {
    if (object_ != nullptr) std::destroy_at(std::exchange(object_, nullptr));
  }

  bool made() const { return object_ != nullptr; }
  // REQUIRES: made().
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }

 private:
  T* room_;
  T* object_ = nullptr;
};

}  // namespace testgen

#endif  // FAST_STREAM_ARENA_OBJECT_H_
