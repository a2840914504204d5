#include "port/page_arena.h"

#include <cstdint>

#include "port/pages.h"

namespace testgen {

PageArena::PageArena(size_t ordinaryBytes, size_t hugeBytes) {
  ordinary_.capacity = roomFor(ordinaryBytes);
  huge_.capacity = (hugeBytes + kHugePage - 1) / kHugePage * kHugePage;
  // A huge page more than the huge part, so that it can start at a huge page
  // boundary: the system makes huge pages only of aligned ones.
  mappingSize_ = ordinary_.capacity + (huge_.capacity > 0 ? huge_.capacity + kHugePage : 0);
  if (mappingSize_ == 0) mappingSize_ = kAlignment;
  mapping_ = static_cast<char*>(port::mapPages(mappingSize_));
  if (mapping_ == nullptr) {
    ordinary_ = huge_ = Part{};
    mappingSize_ = 0;
    return;
  }
  ordinary_.base = mapping_;
  if (huge_.capacity > 0) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(mapping_ + ordinary_.capacity);
    huge_.base = mapping_ + ordinary_.capacity + (kHugePage - end % kHugePage) % kHugePage;
    // Only advice: where the system makes no huge pages, these are ordinary ones.
    port::adviseHugePages(huge_.base, huge_.capacity);
  }
}

PageArena::~PageArena() {
  if (mapping_ != nullptr) port::unmapPages(mapping_, mappingSize_);
}

void* PageArena::take(size_t bytes, Pages pages) {
  Part& from = part(pages);
  const size_t size = roomFor(bytes);
  if (size < bytes || size > from.capacity - from.used) return nullptr;
  void* taken = from.base + from.used;
  from.used += size;
  return taken;
}

size_t PageArena::room(Pages pages) const {
  const Part& of = pages == Pages::kHuge ? huge_ : ordinary_;
  return of.capacity - of.used;
}

}  // namespace testgen
