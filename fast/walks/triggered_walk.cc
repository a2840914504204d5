#include "fast/walks/triggered_walk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "fast/walks/cell_digits.h"
#include "fast/walks/cell_draws.h"
#include "fast/walks/long_cell_places.h"

namespace testgen {

namespace {

// Bits of `word`, the marks of draws 64 w .. 64 w + 63, at the positions
// equal to `residue` modulo kStride.
template <int kStride>
uint64_t onGrid(uint64_t word, size_t w, size_t residue) {
  if constexpr (kStride == 1) {
    return word;
  } else if constexpr (kStride == 2) {
    return word & (residue == 0 ? 0x5555555555555555 : 0xAAAAAAAAAAAAAAAA);
  } else {
    // 64 is 1 modulo 3: the positions of a residue move on by one a word.
    constexpr uint64_t kThirds = 0x9249249249249249;  // bits 0, 3, .., 63
    return word & (kThirds << ((residue + 3 - w % 3) % 3));
  }
}

// The 32 bits of `places` at the positions of `parity` among 64: bit k
// at bit 2 k + parity.
constexpr uint64_t spreadToParity(uint32_t places, size_t parity) {
  uint64_t bits = places;
  bits = (bits | bits << 16) & 0x0000FFFF0000FFFF;
  bits = (bits | bits << 8) & 0x00FF00FF00FF00FF;
  bits = (bits | bits << 4) & 0x0F0F0F0F0F0F0F0F;
  bits = (bits | bits << 2) & 0x3333333333333333;
  bits = (bits | bits << 1) & 0x5555555555555555;
  return bits << parity;
}

// The walk for long cells that only rare tests make events of. Only the
// trigger is marked in the computed draws; the rare tests' hits come from
// their lists, and a cell is looked at draw by draw only where a hit falls
// into it.
// Long cells whose shape the walks of 64 places at a time know: after cells
// of two draws, the second the trigger, long ones of four or of five.
enum class Places { kNone, kPaired, kShifting };

template <int kStride, Places kPlaces = Places::kNone>
size_t walkTriggered(DrawStream& draws, const CellPattern& shared, size_t cells, char* row) {
  const CellPattern pattern = shared;  // out of reach of the writes into the row
  const auto writeDigits = draws.kernels().cellDigits.writeDigits;
  const size_t needed = drawsFor(pattern, cells);
  size_t p = draws.reserve(needed);
  const size_t limit = p + needed;
  const uint16_t* upper = draws.upper();
  // The walks by places read the triggers by the parity of their positions;
  // where long cells keep the grid, the triggers lie on one parity, and
  // only its draws are tested.
  const size_t triggerOffset = static_cast<size_t>(*pattern.triggerOffset);
  const size_t triggerParity = (p + triggerOffset) % 2;
  DrawStream::SplitHits split{};
  const uint64_t* triggers = nullptr;
  if constexpr (kPlaces == Places::kNone) {
    triggers = draws.hits(pattern.plan.triggerMarks, 0, p, limit);
  } else if constexpr (kPlaces == Places::kShifting) {
    split = draws.splitHits(pattern.plan.triggerMarks, p, limit);
    triggers = split.bits;
  } else {
    split.byParity[triggerParity] =
        draws.parityHits(pattern.plan.triggerMarks, triggerParity, p, limit);
  }
  // The marks of the triggers of the 64 draws of word w.
  const auto triggerWord = [&](size_t w) {
    if constexpr (kPlaces == Places::kPaired) {
      return spreadToParity(split.byParity[triggerParity][w], triggerParity);
    } else {
      return triggers[w];
    }
  };
  const size_t longStride = static_cast<size_t>(pattern.longStride);
  // The first draw from `from` on that meets a rare test, wherever it lies
  // in its cell; a draw that only long cells test counts only after a
  // trigger. Each test's next hit is kept, and looked up again only once
  // the walk has passed it: a walk stops at the hits of every test in turn.
  static_assert(kMaxCellDraws <= DrawStream::kMaxRareTests);
  const size_t rareTests = static_cast<size_t>(pattern.plan.rareTestCount);
  std::array<size_t, CellPattern::kMaxDraws> nextHits;
  const auto nextHit = [&](size_t t, size_t from) {
    return draws.nextHit(pattern.plan.rareTests[t], t, from, limit, pattern.plan.rareLeading[t]);
  };
  const auto nextRare = [&](size_t from) {
    size_t next = limit;
    for (size_t t = 0; t < rareTests; ++t) {
      if (nextHits[t] < from) nextHits[t] = nextHit(t, from);
      next = std::min(next, nextHits[t]);
    }
    return next;
  };
  for (size_t t = 0; t < rareTests; ++t) {
    nextHits[t] = nextHit(t, p);
  }
  size_t rare = nextRare(p);

  // The marks of the triggers from the one of the cell at p on, in word w;
  // the cells' grid moves with long cells of other length than whole short
  // ones. The walk goes from one trigger to the next within the word.
  const std::optional<int> digit = pattern.digit;
  char* out = row;
  const char* const rowEnd = row + cells;
  size_t end = p + cells * kStride;  // where the cells would end, were all the rest short
  size_t w = (p + triggerOffset) / 64;
  uint64_t marks = triggerWord(w) & (~uint64_t{0} << ((p + triggerOffset) % 64));
  while (p < end) {
    if constexpr (kPlaces != Places::kNone) {
      constexpr size_t kAhead = 8;  // draws, and cells, that make a walk by places worth it
      const size_t from = p;
      if (!digit && rare >= p + kAhead && static_cast<size_t>(rowEnd - out) >= kAhead) {
        p = kPlaces == Places::kPaired ? walkPairedLongCells(split, upper, p, rare, out, rowEnd,
                                                             draws.kernels().longCellDigits)
                                       : walkShiftingLongCells(split, upper, p, rare, out, rowEnd);
      }
      if (p != from) {
        end = p + static_cast<size_t>(rowEnd - out) * kStride;
        w = (p + triggerOffset) / 64;
        marks = triggerWord(w) & (~uint64_t{0} << ((p + triggerOffset) % 64));
        continue;
      }
    }
    // The short cells before the next trigger on the grid are quiet, up to
    // the one that holds a rare hit.
    const size_t residue = (p + triggerOffset) % kStride;
    uint64_t word = onGrid<kStride>(marks, w, residue);
    while (word == 0 && 64 * (w + 1) < end) {
      marks = triggerWord(++w);
      word = onGrid<kStride>(marks, w, residue);
    }
    const size_t trigger = word == 0 ? end : 64 * w + static_cast<size_t>(__builtin_ctzll(word));
    const size_t triggered = trigger >= end ? end : trigger - triggerOffset;
    const size_t quietEnd = rare < triggered ? p + (rare - p) / kStride * kStride : triggered;
    const size_t quiet = (quietEnd - p) / kStride;
    if (digit) writeDigits(upper + p + static_cast<size_t>(*digit), kStride, quiet, out);
    out += quiet;
    p = quietEnd;
    if (p == end) break;

    // The cell at p is long, or holds a rare hit, or both.
    const bool isLong = p == triggered;
    const size_t length = isLong ? longStride : kStride;
    if (p + length > rare) {
      if (shortCellIsEvent(pattern, upper + p) || (isLong && longCellIsEvent(pattern, upper + p))) {
        break;
      }
      rare = nextRare(p + length);
    }
    if (isLong) {
      *out = digitOf(upper[p + longStride - 1]);
    } else if (digit) {
      *out = digitOf(upper[p + static_cast<size_t>(*digit)]);
    }
    ++out;
    p += length;
    end += length - kStride;
    const size_t first = p + triggerOffset;
    if (first / 64 != w) {
      w = first / 64;
      marks = triggerWord(w);
    }
    marks &= ~uint64_t{0} << (first % 64);
  }
  const size_t walked = static_cast<size_t>(out - row);
  draws.advanceTo(p);
  return walked;
}

}  // namespace

size_t walkTriggeredCells(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row) {
  switch (pattern.plan.walk) {
    case Walk::kPairedLongCells:
      return walkTriggered<2, Places::kPaired>(draws, pattern, cells, row);
    case Walk::kShiftingLongCells:
      return walkTriggered<2, Places::kShifting>(draws, pattern, cells, row);
    default:
      break;
  }
  switch (pattern.stride) {
    case 1:
      return walkTriggered<1>(draws, pattern, cells, row);
    case 2:
      return walkTriggered<2>(draws, pattern, cells, row);
    default:
      return walkTriggered<3>(draws, pattern, cells, row);
  }
}

}  // namespace testgen
