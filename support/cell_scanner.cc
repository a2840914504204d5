#include "support/cell_scanner.h"

namespace {

// Bit x holds the hit of position 64 w + x + offset.
uint64_t shiftedWord(const uint64_t* bits, size_t w, int offset) {
  if (offset == 0) return bits[w];
  return (bits[w] >> offset) | (bits[w + 1] << (64 - offset));
}

// The bits x of word w whose positions 64 w + x are starts of cells that
// begin at `start` and follow each other `stride` draws apart.
uint64_t cellStarts(size_t w, size_t start, int stride) {
  switch (stride) {
    case 1:
      return ~uint64_t{0};
    case 2:  // 64 is even: the bits of start's parity
      return start % 2 == 0 ? 0x5555555555555555 : 0xAAAAAAAAAAAAAAAA;
    default: {
      // 64 = 1 (mod 3): bit x starts a cell when x = start - w (mod 3).
      constexpr uint64_t kThirds[3] = {0x9249249249249249, 0x2492492492492492, 0x4924924924924924};
      return kThirds[(start % 3 + 3 - w % 3) % 3];
    }
  }
}

bool shortCellIsEvent(const CellPattern& pattern, const uint16_t* cell) {
  for (int offset = 0; offset < pattern.stride; ++offset) {
    if (pattern.meets(offset, cell[offset])) return true;
  }
  return false;
}

bool isLongCell(const CellPattern& pattern, const uint16_t* cell) {
  return pattern.hasLongCells() && pattern.triggers(cell[pattern.triggerOffset]);
}

bool longCellIsEvent(const CellPattern& pattern, const uint16_t* cell) {
  for (int offset = pattern.stride; offset < pattern.longStride; ++offset) {
    if (pattern.longMeets(offset, cell[offset])) return true;
  }
  return false;
}

// distance / stride for the strides of short cells, without a divide
// instruction on the way of every cell looked at.
size_t cellsIn(size_t distance, int stride) {
  switch (stride) {
    case 1:
      return distance;
    case 2:
      return distance / 2;
    default:
      return distance / 3;
  }
}

char digitOf(uint16_t upper) { return static_cast<char>('0' + upper % 2); }

// Enough draws for `cells` cells of the longest kind and one more.
size_t drawsFor(const CellPattern& pattern, size_t cells) {
  const size_t longest =
      static_cast<size_t>(pattern.hasLongCells() ? pattern.longStride : pattern.stride);
  return (cells + 1) * longest;
}

}  // namespace

size_t walkQuietCells(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row) {
  const size_t needed = drawsFor(pattern, cells);
  size_t p = draws.reserve(needed);
  const uint16_t* upper = draws.upper();

  // A short cell is looked at when one of its tests or its trigger is met;
  // the hits mark the draws, shifted back to the cell's first.
  struct Marks {
    const uint64_t* bits;
    int offset;
  };
  std::array<Marks, CellPattern::kMaxStride + 1> marks;
  size_t markCount = 0;
  for (int offset = 0; offset < pattern.stride; ++offset) {
    if (pattern.tests[offset].tests()) {
      marks[markCount++] = {draws.hits(pattern.tests[offset], p, p + needed), offset};
    }
  }
  if (pattern.hasLongCells()) {
    marks[markCount++] = {draws.hits(pattern.trigger, p, p + needed), pattern.triggerOffset};
  }

  const size_t stride = static_cast<size_t>(pattern.stride);
  // The marked cell starts of word w for cells aligned with p, from p on.
  auto markedIn = [&](size_t w) {
    uint64_t word = 0;
    for (size_t m = 0; m < markCount; ++m) word |= shiftedWord(marks[m].bits, w, marks[m].offset);
    word &= cellStarts(w, p, pattern.stride);
    return 64 * w < p ? word & (~uint64_t{0} << (p - 64 * w)) : word;
  };
  // Whether a long cell leaves the cells after it aligned as before.
  const bool longKeepsAlignment =
      pattern.hasLongCells() && (pattern.longStride - pattern.stride) % pattern.stride == 0;

  size_t walked = 0;
  size_t w = p / 64;
  uint64_t word = markedIn(w);
  while (walked < cells) {
    // The first marked short cell from p on, or `end`.
    const size_t end = p + (cells - walked) * stride;
    while (word == 0 && 64 * (w + 1) < end) word = markedIn(++w);
    const size_t marked =
        word == 0 ? end : std::min(end, 64 * w + static_cast<size_t>(__builtin_ctzll(word)));
    const size_t quiet = cellsIn(marked - p, pattern.stride);
    if (pattern.digit >= 0) {
      for (size_t c = 0; c < quiet; ++c)
        row[walked + c] = digitOf(upper[p + c * stride + pattern.digit]);
    }
    walked += quiet;
    p += quiet * stride;
    if (walked == cells) break;

    // A marked cell is an event, or else a long cell that may be quiet.
    const uint16_t* cell = upper + p;
    if (shortCellIsEvent(pattern, cell) || !isLongCell(pattern, cell) ||
        longCellIsEvent(pattern, cell)) {
      break;
    }
    row[walked++] = digitOf(cell[pattern.longStride - 1]);
    p += static_cast<size_t>(pattern.longStride);
    // The marks of the same word serve on while the alignment stays.
    if (longKeepsAlignment && p < 64 * (w + 1)) {
      word &= ~uint64_t{0} << (p - 64 * w);
    } else {
      w = p / 64;
      word = markedIn(w);
    }
  }
  draws.advanceTo(p);
  return walked;
}

size_t walkQuietCellsSerially(DrawStream& draws, const CellPattern& pattern, size_t cells,
                              char* row) {
  size_t p = draws.reserve(drawsFor(pattern, cells));
  const uint16_t* upper = draws.upper();
  size_t walked = 0;
  for (; walked < cells; ++walked) {
    const uint16_t* cell = upper + p;
    if (shortCellIsEvent(pattern, cell)) break;
    if (isLongCell(pattern, cell)) {
      if (longCellIsEvent(pattern, cell)) break;
      row[walked] = digitOf(cell[pattern.longStride - 1]);
      p += static_cast<size_t>(pattern.longStride);
    } else {
      if (pattern.digit >= 0) row[walked] = digitOf(cell[pattern.digit]);
      p += static_cast<size_t>(pattern.stride);
    }
  }
  draws.advanceTo(p);
  return walked;
}
