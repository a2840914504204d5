#include "fast/stream/rare_hit_memory.h"

#include <algorithm>

namespace testgen {

namespace {

// The test whose hits take the most memory in a window: the least bound of
// those whose hits are found by window, met by the remainder 0, met by the
// most upper halves.
constexpr DrawTest kMostHits{RareHits::kMinWindowBound, 0};

// Bytes of the memory of hits.
size_t bytesOfHits(size_t values) { return values * sizeof(uint32_t); }

uint32_t rareWindowFor(uint64_t expectedDraws) {
  return static_cast<uint32_t>(
      std::clamp<uint64_t>(expectedDraws, RareHitMemory::kMinRareWindow, RareHits::kWindow));
}

// The most memory that the hits of one rare test take in ordinary pages,
// and that they take at all, in windows of `window` draws.
size_t ordinaryHitBytes(uint32_t window) {
  return std::max(bytesOfHits(RareHits::memoryFor(kMostHits, RareHitMemory::kMinRareWindow)),
                  std::min<size_t>(bytesOfHits(RareHits::memoryFor(kMostHits, window)),
                                   RareHitMemory::kMinHugePageBytes));
}

size_t hugePageHitBytes(uint32_t window, size_t takes) {
  const size_t most = bytesOfHits(RareHits::memoryFor(kMostHits, window));
  if (most < RareHitMemory::kMinHugePageBytes) return 0;
  return std::min<size_t>(takes * most, RareHitMemory::kMaxHugePageBytes);
}

}  // namespace

RareHitMemory::RareHitMemory(uint64_t expectedDraws) : window_(rareWindowFor(expectedDraws)) {}

size_t RareHitMemory::ordinaryRoom(uint64_t expectedDraws, size_t takes) {
  return takes * PageArena::roomFor(ordinaryHitBytes(rareWindowFor(expectedDraws)));
}

size_t RareHitMemory::hugePageRoom(uint64_t expectedDraws, size_t takes) {
  return hugePageHitBytes(rareWindowFor(expectedDraws), takes);
}

std::span<uint32_t> RareHitMemory::take(PageArena& arena, DrawTest test) {
  const size_t wanted = bytesOfHits(RareHits::memoryFor(test, window_));
  if (wanted == 0) return {};
  // The memory that the arena gives is less than wanted only where the hits
  // are many: they are then found in shorter windows.
  using Pages = PageArena::Pages;
  if (wanted >= kMinHugePageBytes && arena.room(Pages::kHuge) > 0) hugePages_ = true;
  size_t bytes = std::min(wanted, ordinaryHitBytes(window_));
  Pages pages = Pages::kOrdinary;
  if (hugePages_ && arena.room(Pages::kHuge) >= bytes) {
    bytes = std::min(wanted, arena.room(Pages::kHuge));
    pages = Pages::kHuge;
  }
  uint32_t* taken = arena.take<uint32_t>(bytes / sizeof(uint32_t), pages);
  return taken == nullptr ? std::span<uint32_t>{} : std::span(taken, bytes / sizeof(uint32_t));
}

}  // namespace testgen
