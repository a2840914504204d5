// The fast picture path: instead of calling the recipe once per cell, a
// scanner looks over the draws to come for the next cell where something
// happens, lets the recipe fill the quiet cells before it in one go, and hands
// that cell to the recipe's own pictureCell. The draws made are exactly those
// that the recipe's steps would make one by one.
//
// A scanning recipe adds these steps to the four of every recipe:
//
//   void startRow(char* row, int32_t i, int16_t columns) const;
//       writes the digits that the quiet cells of row i show, where they do
//       not depend on their draws;
//   QuietRun quietRun(int32_t i, int16_t j) const;
//       how the cells from (i, j) on draw while nothing happens;
//   void fillQuiet(char* row, int32_t i, int16_t j, int16_t count, const uint16_t* upper) const;
//       only where quiet digits depend on the draws: writes the digits of
//       `count` quiet cells from column j on, given the upper halves of their
//       draws;
//
// and accepts a DrawStream as the random source of pictureCell.

#ifndef SUPPORT_CELL_SCANNER_H_
#define SUPPORT_CELL_SCANNER_H_

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "support/draw_stream.h"
#include "support/row_window.h"
#include "support/test_params.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// A test on one draw of a cell: the cell is no longer quiet when draw(bound)
// yields `value`. A bound of 0 tests nothing; a bound of 1 would always hold.
struct DrawTest {
  uint16_t bound = 0;
  uint16_t value = 0;
};

// How each cell of a quiet run draws: `stride` draws in a row, some of them
// tested. Everything a scanner needs per test is worked out when the pattern
// is made: the upper halves h (0 .. 32768) that meet the test where there are
// few of them, or else exact division by the bound,
// h div bound = (h * multiplier) >> (16 + shift); and for every phase (the
// offset within its cell of a vector's first draw) which of 16 lanes hold the
// tested draw. A pattern is a value that can be a template argument, so that
// each gets a scanner of its own.
struct CellPattern {
  static constexpr int kMaxStride = 3;
  static constexpr int kLanes = 16;
  static constexpr int kMaxHits = 3;

  struct Test {
    int offset;  // of the tested draw within the cell
    uint16_t bound;
    uint16_t value;
    int hitCount;  // 0 when division decides
    std::array<uint16_t, kMaxHits> hits;
    uint16_t multiplier;
    int shift;
    std::array<std::array<uint16_t, kLanes>, kMaxStride> lanes;  // by phase: 0xFFFF or 0
  };

  int stride;
  int testCount;
  std::array<Test, kMaxStride> tests;
};

// One test for each draw of the cell, in the order the cell makes them.
constexpr CellPattern cellPattern(std::initializer_list<DrawTest> draws) {
  CellPattern pattern{static_cast<int>(draws.size()), 0, {}};
  int offset = 0;
  for (const DrawTest& draw : draws) {
    if (draw.bound == 1) throw "a draw below 1 always yields 0";
    if (draw.bound != 0) {
      CellPattern::Test& test = pattern.tests[pattern.testCount++];
      test = {offset, draw.bound, draw.value, 0, {}, 0, 0, {}};
      for (uint32_t h = draw.value; h <= 32768; h += draw.bound) {
        if (test.hitCount < CellPattern::kMaxHits) test.hits[test.hitCount] = static_cast<uint16_t>(h);
        ++test.hitCount;
      }
      if (test.hitCount > CellPattern::kMaxHits) {
        // The smallest shift with 2^(shift+1) >= bound keeps the rounding
        // error of the multiplier below one unit for dividends up to 2^15.
        test.hitCount = 0;
        while ((2 << test.shift) < draw.bound) ++test.shift;
        const uint32_t scale = uint32_t{1} << (16 + test.shift);
        test.multiplier = static_cast<uint16_t>((scale + draw.bound - 1) / draw.bound);
      }
      for (int phase = 0; phase < pattern.stride; ++phase) {
        for (int x = 0; x < CellPattern::kLanes; ++x) {
          test.lanes[phase][x] = (phase + x) % pattern.stride == offset ? 0xFFFF : 0;
        }
      }
    }
    ++offset;
  }
  return pattern;
}

// How many of the next `cells` cells, whose draws begin at `upper`, pass all
// their tests: the index of the first cell that fails one, or `cells`.
// REQUIRES: `upper` readable for cells * stride + DrawStream::kPadding values.
using CountQuietCells = size_t (*)(const uint16_t* upper, size_t cells);

// The portable scanner: one draw after the other.
template <CellPattern kPattern>
size_t countQuietCellsSerially(const uint16_t* upper, size_t cells) {
  constexpr size_t kStride = kPattern.stride;
  for (size_t cell = 0; cell < cells; ++cell) {
    for (int n = 0; n < kPattern.testCount; ++n) {
      const CellPattern::Test& test = kPattern.tests[n];
      if (upper[cell * kStride + static_cast<size_t>(test.offset)] % test.bound == test.value) {
        return cell;
      }
    }
  }
  return cells;
}

#if defined(__x86_64__)

// The lanes of 16 draws that meet tests kTest onwards, for a vector whose
// first draw has offset kPhase within its cell.
template <CellPattern kPattern, int kTest, int kPhase>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i eventLanes(__m256i h) {
  if constexpr (kTest == kPattern.testCount) {
    return _mm256_setzero_si256();
  } else {
    constexpr CellPattern::Test kThis = kPattern.tests[kTest];
    __m256i meets;
    if constexpr (kThis.hitCount == 0) {
      const __m256i quotient = _mm256_srli_epi16(
          _mm256_mulhi_epu16(h, _mm256_set1_epi16(static_cast<short>(kThis.multiplier))),
          kThis.shift);
      const __m256i remainder = _mm256_sub_epi16(
          h, _mm256_mullo_epi16(quotient, _mm256_set1_epi16(static_cast<short>(kThis.bound))));
      meets = _mm256_cmpeq_epi16(remainder, _mm256_set1_epi16(static_cast<short>(kThis.value)));
    } else {
      meets = _mm256_cmpeq_epi16(h, _mm256_set1_epi16(static_cast<short>(kThis.hits[0])));
      if constexpr (kThis.hitCount > 1) {
        meets = _mm256_or_si256(meets, _mm256_cmpeq_epi16(h, _mm256_set1_epi16(static_cast<short>(kThis.hits[1]))));
      }
      if constexpr (kThis.hitCount > 2) {
        meets = _mm256_or_si256(meets, _mm256_cmpeq_epi16(h, _mm256_set1_epi16(static_cast<short>(kThis.hits[2]))));
      }
    }
    if constexpr (kPattern.stride > 1) {
      meets = _mm256_and_si256(
          meets, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kThis.lanes[kPhase].data())));
    }
    return _mm256_or_si256(meets, eventLanes<kPattern, kTest + 1, kPhase>(h));
  }
}

// Two mask bits for each of the 16 lanes of vector kVector from `round`.
template <CellPattern kPattern, int kVector>
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t eventMask(const uint16_t* round) {
  constexpr int kPhase = kVector * CellPattern::kLanes % kPattern.stride;
  const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(round) + kVector);
  return static_cast<uint32_t>(_mm256_movemask_epi8(eventLanes<kPattern, 0, kPhase>(h)));
}

// A round is as many vectors of 16 draws as it takes for the phases to come
// round again: two for strides 1 and 2, three for stride 3.
template <CellPattern kPattern>
[[gnu::target("avx2")]] size_t countQuietCellsAvx2(const uint16_t* upper, size_t cells) {
  constexpr size_t kLanes = CellPattern::kLanes;
  constexpr size_t kVectors = kPattern.stride == 3 ? 3 : 2;
  static_assert(kVectors * kLanes <= DrawStream::kPadding);
  const size_t draws = cells * static_cast<size_t>(kPattern.stride);
  for (size_t at = 0; at < draws; at += kVectors * kLanes) {
    std::array<uint32_t, kVectors> masks;
    masks[0] = eventMask<kPattern, 0>(upper + at);
    masks[1] = eventMask<kPattern, 1>(upper + at);
    if constexpr (kVectors == 3) masks[2] = eventMask<kPattern, 2>(upper + at);
    if ((masks[0] | masks[1] | masks[kVectors - 1]) == 0) continue;
    for (size_t v = 0; v < kVectors; ++v) {
      const size_t first = at + v * kLanes;
      if (first >= draws) break;
      uint32_t mask = masks[v];
      if (draws - first < kLanes) mask &= (uint32_t{1} << (2 * (draws - first))) - 1;
      if (mask != 0) return (first + static_cast<size_t>(__builtin_ctz(mask)) / 2) / kPattern.stride;
    }
  }
  return cells;
}

#endif

// The scanner of one pattern: vector lanes where the processor has them.
template <CellPattern kPattern>
size_t countQuietCells(const uint16_t* upper, size_t cells) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return countQuietCellsAvx2<kPattern>(upper, cells);
#endif
  return countQuietCellsSerially<kPattern>(upper, cells);
}

// What the cells from a given one on do while nothing happens.
struct QuietRun {
  int stride;                // draws a quiet cell makes
  CountQuietCells countQuiet;  // the scanner of their pattern
  // A column at which something happens whatever the draws (a pending
  // partner cell, a fixed paste), or kNoStop.
  int16_t stop;
};

inline constexpr int16_t kNoStop = kMaxColumns + 1;

// The stop for a column that may lie right of the picture.
constexpr int16_t stopAt(int32_t column) {
  return column < kNoStop ? static_cast<int16_t>(column) : kNoStop;
}

// A quiet run of cells of kPattern up to `stop`.
template <CellPattern kPattern>
constexpr QuietRun quietRunOf(int16_t stop = kNoStop) {
  return QuietRun{kPattern.stride, &countQuietCells<kPattern>, stop};
}

template <class R>
concept ScanningRecipe = requires(R recipe, const R constRecipe, DrawStream& draws,
                                  RowWindow& window, char* row, int32_t i, int16_t j) {
  constRecipe.startRow(row, i, j);
  { constRecipe.quietRun(i, j) } -> std::same_as<QuietRun>;
  recipe.pictureCell(draws, window, i, j);
};

template <class R>
concept FillsQuietCells = requires(const R recipe, char* row, const uint16_t* upper, int32_t i,
                                   int16_t j) {
  recipe.fillQuiet(row, i, j, j, upper);
};

// Generates row i into slot 0 of the window. Every column is written, so the
// buffer needs no clearing: bytes from `columns` on are never written at all.
template <ScanningRecipe R>
void scanRow(R& recipe, DrawStream& draws, RowWindow& window, int32_t i, int16_t columns) {
  char* row = window.newest();
  recipe.startRow(row, i, columns);
  int16_t j = 1;
  while (j <= columns) {
    const QuietRun run = recipe.quietRun(i, j);
    const size_t limit = static_cast<size_t>(std::min<int>(run.stop, columns + 1) - j);
    const uint16_t* upper = draws.peek(limit * static_cast<size_t>(run.stride));
    const size_t quiet = run.countQuiet(upper, limit);
    if constexpr (FillsQuietCells<R>) recipe.fillQuiet(row, i, j, static_cast<int16_t>(quiet), upper);
    draws.skip(quiet * static_cast<size_t>(run.stride));
    j = static_cast<int16_t>(j + quiet);
    if (j <= columns) {
      recipe.pictureCell(draws, window, i, j);
      ++j;
    }
  }
}

#endif  // SUPPORT_CELL_SCANNER_H_
