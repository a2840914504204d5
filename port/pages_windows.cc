#include "port/pages.h"

#include <windows.h>

namespace testgen::port {

// Committed memory is made into zero pages when first touched, as a mapping
// is elsewhere; it counts against the commit limit from the start.
void* mapPages(size_t bytes) {
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

// Large pages need a privilege that a program run by a user seldom has, and
// are made at once rather than where they are written: there is no advice.
void adviseHugePages(void*, size_t) {}

void unmapPages(void* mapping, size_t) { ::VirtualFree(mapping, 0, MEM_RELEASE); }

}  // namespace testgen::port
