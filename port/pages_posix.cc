/*
 * Implements the page calls with anonymous private mmap, madvise where MADV_HUGEPAGE is defined,
 * and munmap.
 */
#include "port/pages.h"

#include <sys/mman.h>

namespace testgen::port {

void* mapPages(size_t bytes) {
  void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null.
  return mapping == MAP_FAILED ? nullptr : mapping;
}

void adviseHugePages([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes) {
#if defined(MADV_HUGEPAGE)
  ::madvise(at, bytes, MADV_HUGEPAGE);
#endif
}

void unmapPages(void* mapping, size_t bytes) { ::munmap(mapping, bytes); }

}  // namespace testgen::port
