#include "fast/walks/long_cell_places.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "fast/walks/cell_draws.h"
#include "fast/walks/long_cell_digits.h"

namespace testgen {

namespace {

// Words w and w + 1 of the marks, the first in the low half: one load where
// the lowest byte of a word comes first in memory.
[[gnu::always_inline]] inline uint64_t twoWords(const uint32_t* at) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t bits;
    std::memcpy(&bits, at, sizeof bits);
    return bits;
  } else {
    return uint64_t{at[0]} | uint64_t{at[1]} << 32;
  }
}

// The marks of 64 places of cells of two draws, place k from the mark of
// position `from` + 2k, read from the marks of the positions of its parity.
[[gnu::always_inline]] inline uint64_t placeMarks(const DrawStream::SplitHits& triggers,
                                                  size_t from) {
  const uint32_t* marks = triggers.byParity[from % 2];
  const size_t k = from / 2;
  const size_t w = k / 32;
  const unsigned shift = static_cast<unsigned>(k % 32);
  const uint64_t low = twoWords(marks + w);
  return shift == 0 ? low : low >> shift | uint64_t{marks[w + 2]} << (64 - shift);
}

// The marks of the places of one parity from place k on, bit n from place
// k + n, 57 of them at least and zeros after them: unaligned, so that a walk
// reads them from wherever it stands. Where the lowest byte of a word comes
// first in memory, the eight bytes from that of place k on are one load;
// elsewhere they are gathered from the same words, byte by byte.
[[gnu::always_inline]] inline uint64_t marksFrom(const uint32_t* marks, size_t k) {
  const size_t first = k / 8;
  uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, reinterpret_cast<const char*>(marks) + first, sizeof bits);
  } else {
    for (size_t i = 0; i < sizeof bits; ++i) {
      const size_t byte = first + i;
      bits |= uint64_t{(marks[byte / 4] >> (8 * (byte % 4))) & 0xFF} << (8 * i);
    }
  }
  return bits >> (k % 8);
}

}  // namespace

// Walks cells of two draws whose second is the trigger, long cells being
// four draws, in chunks of 64 places, 128 draws, then up to 64 places more,
// before the cell that holds the draw at `rare` or that the row has no room
// for. A long cell takes the place of two short ones, and the cells keep
// their grid: in the triggers of the 64 places, a run of consecutive ones
// makes long cells of its first, third, fifth ... place, each hiding the
// trigger of the place after it. Writes the digits of the long cells at
// `out`, moves `out` past the cells walked, and returns the start of the
// next cell.
// REQUIRES: a cell starts at p, the triggers are marked up to rare, and
// marks and draws are readable 130 draws past it.
size_t walkPairedLongCells(const DrawStream::SplitHits& triggers, const uint16_t* upper, size_t p,
                           size_t rare, char*& out, const char* rowEnd,
                           const LongCellDigitKernels& kernels) {
  constexpr size_t kPlaces = 64;
  uint64_t hidden = 0;  // 1 when the first place is the second half of a long cell
  char* column = out;   // the column of the first place whose digits are not written
  // The long cells among the first `places` places from p on.
  const auto longCellsOf = [&](uint64_t places) {
    constexpr uint64_t kEvenPlaces = 0x5555555555555555;
    // Place k holds the cell that starts at p + 2k, whose trigger is draw p + 2k + 1.
    const uint64_t marked = placeMarks(triggers, p + 1) & ~hidden & places;
    const uint64_t starts = marked & ~(marked << 1);
    // Adding the starts at even places carries through their runs: what is
    // left of the runs is those that start at odd places.
    const uint64_t oddRuns = (marked + (starts & kEvenPlaces)) & marked;
    const uint64_t evenRuns = marked & ~oddRuns;
    return (evenRuns & kEvenPlaces) | (oddRuns & ~kEvenPlaces);
  };
  // The long cells of each chunk, whose digits are written after the last
  // in one call: until then the chunks' columns are counted as if all their
  // cells were short, which they may have room for.
  constexpr size_t kMaxChunks = kMaxColumns / kPlaces + 1;
  std::array<uint64_t, kMaxChunks> chunkLongCells;
  size_t chunks = 0;
  for (; p + 2 * kPlaces + 2 <= rare && chunks < kMaxChunks &&
         rowEnd - column >= static_cast<ptrdiff_t>(kPlaces * (chunks + 1) + 1);
       p += 2 * kPlaces) {
    const uint64_t longCells = longCellsOf(~uint64_t{0});
    hidden = longCells >> 63;
    chunkLongCells[chunks++] = longCells;
  }
  // A long cell's digit is its fourth draw.
  column += kPlaces * chunks - kernels.writeDigits(upper + p - 2 * kPlaces * chunks + 3,
                                                   chunkLongCells.data(), chunks, column);
  // Up to 64 places more whose cells end by rare, no more than the row has
  // columns; the last is left where its cell is long.
  size_t places = std::min<size_t>({(rare - p) / 2, static_cast<size_t>(rowEnd - column), kPlaces});
  if (places > 0) {
    uint64_t longCells = longCellsOf(~uint64_t{0} >> (kPlaces - places));
    if ((longCells >> (places - 1)) & 1) {
      longCells ^= uint64_t{1} << --places;
    }
    column += places - kernels.writeDigits(upper + p + 3, &longCells, 1, column);
    p += 2 * places;
    hidden = 0;
  }
  out = column + hidden;
  return p + 2 * hidden;
}

// Walks cells of two draws whose second is the trigger, long cells being
// five draws, one long cell a step, up to the cell that holds the draw at
// `rare` or that the row has no room for. The triggers of the cells from a
// start s on are the marks of the positions of the other parity from s + 1
// on, and the first of them ends the short cells; a long cell moves the
// cells after it onto the other parity. So the walk goes from place to
// place of the two parities in turn: from trigger place k of one parity,
// the short cells, n of them, and a long cell lead to place k + n + 2 of
// odd positions, or from there to k + n + 3 of even ones. The marks are
// read from wherever the walk stands, so that it makes no branch on where
// in a word they lie, and those of both parities at once: the step on odd
// positions mostly finds its trigger among the marks read with those of
// the step before it, and waits for no load of its own. Writes the digits
// of the long cells at `out`, moves `out` past the cells walked, and
// returns the start of the next cell.
// REQUIRES: a cell starts at p, the triggers are marked up to rare, and
// their words are readable 8 bytes past the place of rare.
size_t walkShiftingLongCells(const DrawStream::SplitHits& triggers, const uint16_t* upper, size_t p,
                             size_t rare, char*& out, const char* rowEnd) {
  constexpr uint32_t kSeen = 57;  // places that marksFrom() reads for sure
  const uint32_t* const evenMarks = triggers.byParity[0];
  const uint32_t* const oddMarks = triggers.byParity[1];
  char* next = out;  // the column of the next cell
  // Places in 32 bits: the count of short cells that a step adds to them
  // is one then, with no widening on the chain of steps.
  uint32_t k = static_cast<uint32_t>((p + 1) / 2);
  // The step from place k of the positions of `parity`, whose marks are
  // `marks`, `seen` those from place k on: false where the walk stops there.
  const auto step = [&](const uint32_t* marks, uint32_t parity, uint64_t seen) {
    while (seen == 0) {
      // kSeen short cells, and the walk stays on this parity.
      if (2 * size_t{k} + parity - 1 + 2 * kSeen > rare ||
          rowEnd - next < static_cast<ptrdiff_t>(kSeen)) {
        return false;
      }
      k += kSeen;
      next += kSeen;
      seen = marksFrom(marks, k);
    }
    // The short cells before the trigger, then the long cell, whose digit
    // is its fifth draw, three past its trigger.
    const uint32_t shortCells = static_cast<uint32_t>(__builtin_ctzll(seen));
    if (2 * size_t{k + shortCells} + parity + 4 > rare ||
        rowEnd - next <= static_cast<ptrdiff_t>(shortCells)) {
      return false;
    }
    next += shortCells;
    *next++ = digitOf(upper[2 * size_t{k + shortCells} + parity + 3]);
    k += shortCells + 2 + parity;
    return true;
  };
  uint32_t parity = (p + 1) % 2;  // of the positions whose marks the next step reads
  if (parity == 0 || step(oddMarks, 1, marksFrom(oddMarks, k))) {
    while (true) {
      // The odd marks read with the even ones are real for kSeen places
      // from `from` on, zeros past them, which tell nothing.
      const uint32_t from = k;
      const uint64_t odd = marksFrom(oddMarks, k);
      parity = 0;
      if (!step(evenMarks, 0, marksFrom(evenMarks, k))) break;
      const uint32_t moved = k - from;
      const uint64_t ahead = moved < kSeen ? odd >> moved : 0;
      parity = 1;
      if (!step(oddMarks, 1, ahead != 0 ? ahead : marksFrom(oddMarks, k))) break;
    }
  }
  out = next;
  return 2 * size_t{k} + parity - 1;
}

}  // namespace testgen
