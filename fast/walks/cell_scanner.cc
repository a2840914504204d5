#include "fast/walks/cell_scanner.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "fast/walks/long_cell_digits.h"

namespace testgen {

namespace {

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

char digitOf(uint16_t upper) { return static_cast<char>('0' + upper % 2); }

void writeDigitsSerially(const uint16_t* draws, size_t stride, size_t cells, char* row) {
  for (size_t c = 0; c < cells; ++c) row[c] = digitOf(draws[c * stride]);
}

#if defined(__x86_64__)

// The low bits of sixteen draws, one in each 32-bit lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i lowBitsOfPairs(const uint16_t* at) {
  return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                          _mm256_set1_epi32(1));
}

// 32 cells of two draws a step: the low bit of every other draw, packed to
// bytes. Packing works on 128-bit halves, and the permutation restores the
// order of the four groups of eight cells.
[[gnu::target("avx2")]] void writeDigitsOfPairs(const uint16_t* draws, size_t cells, char* row) {
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  size_t c = 0;
  for (; c + 32 <= cells; c += 32) {
    const uint16_t* at = draws + 2 * c;
    const __m256i low = _mm256_packus_epi32(lowBitsOfPairs(at), lowBitsOfPairs(at + 16));
    const __m256i high = _mm256_packus_epi32(lowBitsOfPairs(at + 32), lowBitsOfPairs(at + 48));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + c), _mm256_add_epi8(bytes, zero));
  }
  writeDigitsSerially(draws + 2 * c, 2, cells - c, row + c);
}

// 16 cells of three draws a step: their 48 draws packed to bytes in three
// 128-bit vectors, from which each shuffle takes the cells' bytes it holds.
[[gnu::target("avx2")]] void writeDigitsOfTriples(const uint16_t* draws, size_t cells, char* row) {
  constexpr char kNone = -1;  // a shuffle index that yields 0
  const __m128i fromFirst = _mm_setr_epi8(0, 3, 6, 9, 12, 15, kNone, kNone, kNone, kNone, kNone,
                                          kNone, kNone, kNone, kNone, kNone);
  const __m128i fromSecond = _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, 2, 5, 8, 11,
                                           14, kNone, kNone, kNone, kNone, kNone);
  const __m128i fromThird = _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                          kNone, kNone, kNone, 1, 4, 7, 10, 13);
  const __m128i zero = _mm_set1_epi8('0');
  auto bytes = [](const uint16_t* at) {
    const __m128i* vectors = reinterpret_cast<const __m128i*>(at);
    // The low bit of each of sixteen draws, a byte each, in order.
    return _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(vectors), _mm_set1_epi16(1)),
                            _mm_and_si128(_mm_loadu_si128(vectors + 1), _mm_set1_epi16(1)));
  };
  size_t c = 0;
  for (; c + 16 <= cells; c += 16) {
    const uint16_t* at = draws + 3 * c;
    const __m128i digits = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(bytes(at), fromFirst),
                                                     _mm_shuffle_epi8(bytes(at + 16), fromSecond)),
                                        _mm_shuffle_epi8(bytes(at + 32), fromThird));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + c), _mm_add_epi8(digits, zero));
  }
  writeDigitsSerially(draws + 3 * c, 3, cells - c, row + c);
}

#endif

// Writes the digit of each of `cells` cells whose digit draws lie `stride`
// draws apart, the first at draws[0].
void writeDigits(const uint16_t* draws, size_t stride, size_t cells, char* row, VectorWidth width) {
#if defined(__x86_64__)
  if (width >= VectorWidth::kAvx2) {
    if (stride == 2) return writeDigitsOfPairs(draws, cells, row);
    if (stride == 3) return writeDigitsOfTriples(draws, cells, row);
  }
#endif
  writeDigitsSerially(draws, stride, cells, row);
}

// Enough draws for `cells` cells of the longest kind and one more.
size_t drawsFor(const CellPattern& pattern, size_t cells) {
  const size_t longest =
      static_cast<size_t>(pattern.hasLongCells() ? pattern.longStride : pattern.stride);
  return (cells + 1) * longest;
}

// The walk for short cells of kStride draws: with the stride known, the
// compiler folds the arithmetic of positions and cells.
template <int kStride>
size_t walkCells(DrawStream& draws, const CellPattern& shared, size_t cells, char* row) {
  // A copy that the digits written into the row cannot alias: its fields
  // stay in registers across those writes.
  const CellPattern pattern = shared;
  const VectorWidth width = draws.extensions().vectors;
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
      marksByPhase[phase] = draws.hits(pattern.marks, phase, p, p + needed);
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
    if (pattern.digit >= 0)
      writeDigits(upper + p + pattern.digit, kStride, quiet, row + walked, width);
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

// The marks of 64 places of cells of two draws, place k from the mark of
// position `from` + 2k, read from the marks of the positions of its parity.
[[gnu::always_inline]] inline uint64_t placeMarks(const DrawStream::SplitHits& triggers,
                                                  size_t from) {
  const uint32_t* marks = triggers.byParity[from % 2];
  const size_t k = from / 2;
  const size_t w = k / 32;
  const unsigned shift = static_cast<unsigned>(k % 32);
  uint64_t low;
  std::memcpy(&low, marks + w, sizeof low);
  return shift == 0 ? low : low >> shift | uint64_t{marks[w + 2]} << (64 - shift);
}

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
                           const Extensions& extensions) {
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
  column +=
      kPlaces * chunks - writeLongCellDigits(upper + p - 2 * kPlaces * chunks + 3,
                                             chunkLongCells.data(), chunks, column, extensions);
  // Up to 64 places more whose cells end by rare, no more than the row has
  // columns; the last is left where its cell is long.
  size_t places = std::min<size_t>({(rare - p) / 2, static_cast<size_t>(rowEnd - column), kPlaces});
  if (places > 0) {
    uint64_t longCells = longCellsOf(~uint64_t{0} >> (kPlaces - places));
    if ((longCells >> (places - 1)) & 1) {
      longCells ^= uint64_t{1} << --places;
    }
    column += places - writeLongCellDigits(upper + p + 3, &longCells, 1, column, extensions);
    p += 2 * places;
    hidden = 0;
  }
  out = column + hidden;
  return p + 2 * hidden;
}

// The marks of the places of one parity from place k on, bit n from place
// k + n, 57 of them at least and zeros after them: unaligned, so that a walk
// reads them from wherever it stands.
[[gnu::always_inline]] inline uint64_t marksFrom(const uint32_t* marks, size_t k) {
  uint64_t bits;
  std::memcpy(&bits, reinterpret_cast<const char*>(marks) + k / 8, sizeof bits);
  return bits >> (k % 8);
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

// The walk for long cells that only rare tests make events of. Only the
// trigger is marked in the computed draws; the rare tests' hits come from
// their lists, and a cell is looked at draw by draw only where a hit falls
// into it.
// Long cells whose shape the walks of 64 places at a time know: after cells
// of two draws, the second the trigger, long ones of four or of five.
enum class Places { kNone, kPaired, kShifting };

template <int kStride, Places kPlaces = Places::kNone>
size_t walkTriggeredCells(DrawStream& draws, const CellPattern& shared, size_t cells, char* row) {
  const CellPattern pattern = shared;  // out of reach of the writes into the row
  const VectorWidth width = draws.extensions().vectors;
  const size_t needed = drawsFor(pattern, cells);
  size_t p = draws.reserve(needed);
  const size_t limit = p + needed;
  const uint16_t* upper = draws.upper();
  // The walks by places read the triggers by the parity of their positions;
  // where long cells keep the grid, the triggers lie on one parity, and
  // only its draws are tested.
  const size_t triggerOffset = static_cast<size_t>(pattern.triggerOffset);
  const size_t triggerParity = (p + triggerOffset) % 2;
  DrawStream::SplitHits split{};
  const uint64_t* triggers = nullptr;
  if constexpr (kPlaces == Places::kNone) {
    triggers = draws.hits(pattern.triggerMarks, 0, p, limit);
  } else if constexpr (kPlaces == Places::kShifting) {
    split = draws.splitHits(pattern.triggerMarks, p, limit);
    triggers = split.bits;
  } else {
    split.byParity[triggerParity] = draws.parityHits(pattern.triggerMarks, triggerParity, p, limit);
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
  static_assert(CellPattern::kMaxDraws <= DrawStream::kMaxRareTests);
  const size_t rareTests = static_cast<size_t>(pattern.rareTestCount);
  std::array<size_t, CellPattern::kMaxDraws> nextHits;
  const auto nextHit = [&](size_t t, size_t from) {
    return draws.nextHit(pattern.rareTests[t], t, from, limit, pattern.rareLeading[t]);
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
  const int digit = pattern.digit;
  char* out = row;
  const char* const rowEnd = row + cells;
  size_t end = p + cells * kStride;  // where the cells would end, were all the rest short
  size_t w = (p + triggerOffset) / 64;
  uint64_t marks = triggerWord(w) & (~uint64_t{0} << ((p + triggerOffset) % 64));
  while (p < end) {
    if constexpr (kPlaces != Places::kNone) {
      constexpr size_t kAhead = 8;  // draws, and cells, that make a walk by places worth it
      const size_t from = p;
      if (digit < 0 && rare >= p + kAhead && static_cast<size_t>(rowEnd - out) >= kAhead) {
        p = kPlaces == Places::kPaired
                ? walkPairedLongCells(split, upper, p, rare, out, rowEnd, draws.extensions())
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
    if (digit >= 0) writeDigits(upper + p + digit, kStride, quiet, out, width);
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
    } else if (digit >= 0) {
      *out = digitOf(upper[p + static_cast<size_t>(digit)]);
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

template <int kStride>
size_t walkCellsOf(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row) {
  if (!pattern.rareEvents) return walkCells<kStride>(draws, pattern, cells, row);
  if constexpr (kStride == 2) {
    if (pattern.triggerOffset == 1 && pattern.longStride == 4) {
      return walkTriggeredCells<2, Places::kPaired>(draws, pattern, cells, row);
    }
    if (pattern.triggerOffset == 1 && pattern.longStride == 5) {
      return walkTriggeredCells<2, Places::kShifting>(draws, pattern, cells, row);
    }
  }
  return walkTriggeredCells<kStride>(draws, pattern, cells, row);
}

}  // namespace

size_t walkComputedCells(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row) {
  switch (pattern.stride) {
    case 1:
      return walkCellsOf<1>(draws, pattern, cells, row);
    case 2:
      return walkCellsOf<2>(draws, pattern, cells, row);
    default:
      return walkCellsOf<3>(draws, pattern, cells, row);
  }
}

size_t walkQuietCellsSerially(DrawStream& draws, const CellPattern& pattern, size_t cells,
                              char* row, ShownCells& shown) {
  size_t p = draws.reserve(drawsFor(pattern, cells));
  const uint16_t* upper = draws.upper();
  shown.count = 0;
  size_t walked = 0;
  for (; walked < cells; ++walked) {
    const uint16_t* cell = upper + p;
    if (shortCellIsEvent(pattern, cell)) break;
    if (pattern.showsDigits() && pattern.shown.test.metBy(cell[pattern.shown.offset])) {
      if (shown.count == ShownCells::kMax) break;
      shown.places[shown.count++] = static_cast<uint16_t>(walked);
    }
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

}  // namespace testgen
