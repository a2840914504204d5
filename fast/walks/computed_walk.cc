#include "fast/walks/computed_walk.h"

#include <array>
#include <cstdint>

#include "fast/walks/cell_digits.h"
#include "fast/walks/cell_draws.h"

namespace testgen {

namespace {

// The walk for short cells of kStride draws: with the stride known, the
// compiler folds the arithmetic of positions and cells.
template <int kStride>
size_t walkCells(DrawStream& draws, const CellPattern& shared, size_t cells, char* row) {
  // A copy that the digits written into the row cannot alias: its fields
  // stay in registers across those writes.
  const CellPattern pattern = shared;
  const auto writeDigits = draws.kernels().cellDigits.writeDigits;
  const size_t needed = drawsFor(pattern, cells);
  size_t p = draws.reserve(needed);
  const uint16_t* upper = draws.upper();

  // A short cell is looked at when one of its tests is met, an event, or
  // its trigger, a long cell. The hits mark the draws of cells in the phase
  // of the first; a long cell of other length than whole short cells moves
  // the cells after it into another phase, which has marks of its own.
  const bool phaseMoves = pattern.hasLongCells() && (pattern.longStride - kStride) % kStride != 0;
  std::array<const uint64_t*, kStride> marksByPhase{};
  for (size_t phase = 0; phase < kStride; ++phase) {
    if (phase == p % kStride || phaseMoves) {
      marksByPhase[phase] = draws.hits(pattern.plan.marks, phase, p, p + needed);
    }
  }
  uint64_t testedOffsets = 0;  // bit o: the draw at offset o has a test
  for (int offset = 0; offset < kStride; ++offset) {
    if (pattern.tests[offset].tests()) testedOffsets |= uint64_t{1} << offset;
  }

  size_t walked = 0;
  while (walked < cells) {
    // The first marked draw from p on, found word by word, or the end of
    // the cells; the cells that end before it are quiet.
    const uint64_t* marks = marksByPhase[p % kStride];
    const size_t end = p + (cells - walked) * kStride;
    size_t w = p / 64;
    uint64_t word = marks[w] & (~uint64_t{0} << (p % 64));
    while (word == 0 && 64 * (w + 1) < end) word = marks[++w];
    const size_t marked =
        word == 0 ? end : std::min(end, 64 * w + static_cast<size_t>(__builtin_ctzll(word)));
    const size_t quiet = (marked - p) / kStride;
    if (pattern.digit) {
      writeDigits(upper + p + static_cast<size_t>(*pattern.digit), kStride, quiet, row + walked);
    }
    walked += quiet;
    p += quiet * kStride;
    if (walked == cells) break;

    // The cell at p holds the marked draw, its first: an event where that
    // draw has a test, or else the trigger, after which no draw of a short
    // cell has a test: a long cell that may be quiet.
    if ((testedOffsets >> (marked - p)) & 1 || longCellIsEvent(pattern, upper + p)) break;
    row[walked++] = digitOf(upper[p + static_cast<size_t>(pattern.longStride) - 1]);
    p += static_cast<size_t>(pattern.longStride);
  }
  draws.advanceTo(p);
  return walked;
}

}  // namespace

size_t walkComputedCells(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row) {
  switch (pattern.stride) {
    case 1:
      return walkCells<1>(draws, pattern, cells, row);
    case 2:
      return walkCells<2>(draws, pattern, cells, row);
    default:
      return walkCells<3>(draws, pattern, cells, row);
  }
}

}  // namespace testgen
