#include "fast/stream/draw_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fast/draws/vector_draw_test.h"

namespace testgen {

namespace {

// Draws from `count` on are not computed: they hold no hits.
void clearHitsFrom(size_t count, size_t firstWord, size_t endWord, uint64_t* bits) {
  for (size_t w = std::max(firstWord, count / 64); w < endWord; ++w) {
    bits[w] &= 64 * w >= count ? 0 : (uint64_t{1} << (count - 64 * w)) - 1;
  }
}

#if defined(__x86_64__)

// 64 draws a word, in two halves of two vectors each; packing the two
// vectors' lane masks to bytes works on 128-bit halves, and the permutation
// restores their order.
template <int kHits>
[[gnu::target("avx2")]] void findHitsAvx2(const uint16_t* upper, size_t firstWord, size_t endWord,
                                          const VectorTest& vector, DrawTest test, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    for (int half = 0; half < 2; ++half) {
      const uint16_t* at = upper + 64 * w + 32 * half;
      const __m256i first =
          meets<kHits>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), vector, test);
      const __m256i second =
          meets<kHits>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16)), vector, test);
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), 0xD8);
      word |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(bytes))} << (32 * half);
    }
    bits[w] = word;
  }
}

// 64 draws a word in two vectors, whose comparisons give its halves.
template <int kHits>
[[gnu::target("avx512bw")]] void findHitsAvx512(const uint16_t* upper, size_t firstWord,
                                                size_t endWord, const VectorTest& vector,
                                                DrawTest test, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    const uint16_t* at = upper + 64 * w;
    const uint32_t low = meetsAvx512<kHits>(_mm512_loadu_si512(at), vector, test);
    const uint32_t high = meetsAvx512<kHits>(_mm512_loadu_si512(at + 32), vector, test);
    bits[w] = uint64_t{high} << 32 | low;
  }
}

// The 32 draws of one parity of each word, gathered from its two vectors
// into one.
template <int kHits>
[[gnu::target("avx512bw")]] void findParityHitsAvx512(const uint16_t* upper, size_t parity,
                                                      size_t firstWord, size_t endWord,
                                                      const VectorTest& vector, DrawTest test,
                                                      uint32_t* bits) {
  alignas(64) uint16_t lanes[32];
  for (size_t k = 0; k < 32; ++k) lanes[k] = static_cast<uint16_t>(2 * k + parity);
  const __m512i ofParity = _mm512_load_si512(lanes);
  for (size_t w = firstWord; w < endWord; ++w) {
    const uint16_t* at = upper + 64 * w;
    const __m512i draws =
        _mm512_permutex2var_epi16(_mm512_loadu_si512(at), ofParity, _mm512_loadu_si512(at + 32));
    bits[w] = meetsAvx512<kHits>(draws, vector, test);
  }
}

// Tests that differ from lane to lane. With cells of two draws every vector
// starts at the same offset in its cell, 16 being even; with three the
// offset moves on by one a vector, 16 being 1 modulo 3, and so a word.
template <int kStride, bool kValues, bool kPartial>
[[gnu::target("avx2")]] void findStridedHitsAvx2(const uint16_t* upper, size_t firstWord,
                                                 size_t endWord, const LaneTests& lanes,
                                                 size_t phase, uint64_t* bits) {
  // The offset in its cell of the first draw of word firstWord, which is
  // the rotation of the word's first vector.
  size_t rotation = (64 * firstWord % kStride + kStride - phase % kStride) % kStride;
  auto next = [](size_t r) { return r + 1 == kStride ? 0 : r + 1; };
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    size_t r = rotation;
    for (int half = 0; half < 2; ++half) {
      const uint16_t* at = upper + 64 * w + 32 * half;
      const __m256i met0 = meets<kValues, kPartial>(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), lanes.rotations[r]);
      if constexpr (kStride == 3) r = next(r);
      const __m256i met1 = meets<kValues, kPartial>(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16)), lanes.rotations[r]);
      if constexpr (kStride == 3) r = next(r);
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(met0, met1), 0xD8);
      word |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(bytes))} << (32 * half);
    }
    bits[w] = word;
    if constexpr (kStride == 3) rotation = next(rotation);  // 64 = 1 (mod 3)
  }
}

template <int kStride>
void findStridedHitsAvx2(const uint16_t* upper, size_t firstWord, size_t endWord,
                         const LaneTests& lanes, size_t phase, uint64_t* bits) {
  if (lanes.values) {
    if (lanes.partial) {
      findStridedHitsAvx2<kStride, true, true>(upper, firstWord, endWord, lanes, phase, bits);
    } else {
      findStridedHitsAvx2<kStride, true, false>(upper, firstWord, endWord, lanes, phase, bits);
    }
  } else if (lanes.partial) {
    findStridedHitsAvx2<kStride, false, true>(upper, firstWord, endWord, lanes, phase, bits);
  } else {
    findStridedHitsAvx2<kStride, false, false>(upper, firstWord, endWord, lanes, phase, bits);
  }
}

// Tests of strided cells take AVX2 also where AVX-512 is there.
void findHitsInVectors(const uint16_t* upper, size_t count, const PreparedTest& test, size_t phase,
                       size_t firstWord, size_t endWord, VectorWidth width, uint64_t* bits) {
  if (test.test.stride == 1) {
    const DrawTest draw = test.test.byOffset[0];
    visitVectorTest(test.single, [&]<int kHits>(const VectorTest& vector) {
      if (width == VectorWidth::kAvx512) {
        findHitsAvx512<kHits>(upper, firstWord, endWord, vector, draw, bits);
      } else {
        findHitsAvx2<kHits>(upper, firstWord, endWord, vector, draw, bits);
      }
    });
  } else if (test.test.stride == 2) {
    findStridedHitsAvx2<2>(upper, firstWord, endWord, test.lanes, phase, bits);
  } else {
    findStridedHitsAvx2<3>(upper, firstWord, endWord, test.lanes, phase, bits);
  }
  clearHitsFrom(count, firstWord, endWord, bits);
}

// One step of packing: (v | v >> shift) & mask in each 64-bit lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i packStep(__m256i v, int shift,
                                                                    int64_t mask) {
  return _mm256_and_si256(_mm256_or_si256(v, _mm256_srli_epi64(v, shift)),
                          _mm256_set1_epi64x(mask));
}

// The even bits of each 64-bit lane, packed into its low 32 bits.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i evenBitsOfLanes(__m256i x) {
  x = _mm256_and_si256(x, _mm256_set1_epi64x(0x5555555555555555));
  x = packStep(x, 1, 0x3333333333333333);
  x = packStep(x, 2, 0x0F0F0F0F0F0F0F0F);
  x = packStep(x, 4, 0x00FF00FF00FF00FF);
  x = packStep(x, 8, 0x0000FFFF0000FFFF);
  return packStep(x, 16, 0x00000000FFFFFFFF);
}

// Four words at a step; the low halves of the lanes are then gathered.
[[gnu::target("avx2")]] void splitByParityAvx2(const uint64_t* bits, size_t firstWord,
                                               size_t endWord, uint32_t* even, uint32_t* odd) {
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  size_t w = firstWord;
  for (; w + 4 <= endWord; w += 4) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + w));
    const __m256i evens = _mm256_permutevar8x32_epi32(evenBitsOfLanes(x), lowHalves);
    const __m256i odds =
        _mm256_permutevar8x32_epi32(evenBitsOfLanes(_mm256_srli_epi64(x, 1)), lowHalves);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(even + w), _mm256_castsi256_si128(evens));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(odd + w), _mm256_castsi256_si128(odds));
  }
  splitByParitySerially(bits, w, endWord, even, odd);
}

// Where AVX-512 is there, so is a bit extraction that takes one cycle: the
// bits of each parity of a word in one step.
[[gnu::target("bmi2")]] void splitByParityByExtraction(const uint64_t* bits, size_t firstWord,
                                                       size_t endWord, uint32_t* even,
                                                       uint32_t* odd) {
  for (size_t w = firstWord; w < endWord; ++w) {
    even[w] = static_cast<uint32_t>(_pext_u64(bits[w], 0x5555555555555555));
    odd[w] = static_cast<uint32_t>(_pext_u64(bits[w], 0xAAAAAAAAAAAAAAAA));
  }
}

#endif

// The even bits of `x`, packed into 32 bits.
uint32_t evenBits(uint64_t x) {
  x &= 0x5555555555555555;
  x = (x | x >> 1) & 0x3333333333333333;
  x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
  x = (x | x >> 4) & 0x00FF00FF00FF00FF;
  x = (x | x >> 8) & 0x0000FFFF0000FFFF;
  return static_cast<uint32_t>(x | x >> 16);
}

}  // namespace

void splitByParitySerially(const uint64_t* bits, size_t firstWord, size_t endWord, uint32_t* even,
                           uint32_t* odd) {
  for (size_t w = firstWord; w < endWord; ++w) {
    even[w] = evenBits(bits[w]);
    odd[w] = evenBits(bits[w] >> 1);
  }
}

void splitByParity(const uint64_t* bits, size_t firstWord, size_t endWord, uint32_t* even,
                   uint32_t* odd, const Extensions& extensions) {
#if defined(__x86_64__)
  if (extensions.vectors == VectorWidth::kAvx512 && extensions.bmi2) {
    splitByParityByExtraction(bits, firstWord, endWord, even, odd);
    return;
  }
  if (extensions.vectors != VectorWidth::kPortable) {
    splitByParityAvx2(bits, firstWord, endWord, even, odd);
    return;
  }
#endif
  splitByParitySerially(bits, firstWord, endWord, even, odd);
}

void findHitsSerially(const uint16_t* upper, size_t count, const StridedTest& test, size_t phase,
                      size_t firstWord, size_t endWord, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    for (size_t x = 0; x < 64; ++x) {
      const DrawTest draw = test.at(64 * w + x, phase);
      if (draw.tests() && draw.metBy(upper[64 * w + x])) word |= uint64_t{1} << x;
    }
    bits[w] = word;
  }
  clearHitsFrom(count, firstWord, endWord, bits);
}

void findHits(const uint16_t* upper, size_t count, const PreparedTest& test, size_t phase,
              size_t firstWord, size_t endWord, uint64_t* bits, VectorWidth width) {
#if defined(__x86_64__)
  if (width != VectorWidth::kPortable) {
    findHitsInVectors(upper, count, test, phase, firstWord, endWord, width, bits);
    return;
  }
#endif
  findHitsSerially(upper, count, test.test, phase, firstWord, endWord, bits);
}

void findHits(const uint16_t* upper, size_t count, const StridedTest& test, size_t phase,
              size_t firstWord, size_t endWord, uint64_t* bits, VectorWidth width) {
  findHits(upper, count, prepare(test), phase, firstWord, endWord, bits, width);
}

void findParityHits(const uint16_t* upper, size_t count, DrawTest test, const VectorTest& vector,
                    size_t parity, size_t firstWord, size_t endWord, uint32_t* bits,
                    VectorWidth width) {
#if defined(__x86_64__)
  if (width == VectorWidth::kAvx512) {
    visitVectorTest(vector, [&]<int kHits>(const VectorTest& form) {
      findParityHitsAvx512<kHits>(upper, parity, firstWord, endWord, form, test, bits);
    });
    // Draws from `count` on are not computed: they hold no hits.
    for (size_t w = std::max(firstWord, count / 64); w < endWord; ++w) {
      const size_t places = count > 64 * w + parity ? (count - 64 * w - parity + 1) / 2 : 0;
      bits[w] &= places >= 32 ? ~uint32_t{0} : (uint32_t{1} << places) - 1;
    }
    return;
  }
#endif
  for (size_t w = firstWord; w < endWord; ++w) {
    uint32_t word = 0;
    for (size_t k = 0; k < 32; ++k) {
      const size_t p = 64 * w + 2 * k + parity;
      if (p < count && test.metBy(upper[p])) word |= uint32_t{1} << k;
    }
    bits[w] = word;
  }
}

void fillUpperHalvesSerially(uint32_t& state, uint16_t* out, size_t count) {
  RandomSource random(state);
  for (size_t n = 0; n < count; ++n) {
    random.draw(1);
    out[n] = static_cast<uint16_t>(random.state() >> 16);
  }
  state = random.state();
}

void DrawStream::refill() {
  // The draws kept start at a word of hits, so that the hits found for them
  // stay; the block appended then starts at one too.
  const size_t keptWords = next_ / 64;
  base_ += 64 * keptWords;
  std::memmove(upper_.data(), upper_.data() + 64 * keptWords,
               (end_ - 64 * keptWords) * sizeof(uint16_t));
  next_ -= 64 * keptWords;
  end_ -= 64 * keptWords;
  keepHits(keptWords);
  if (lanes_ == nullptr) {
    lanesAt_ = base_ + end_;
    lanes_ = std::make_unique<DrawLanes>(stateAfterDraws(start_, lanesAt_), extensions_.vectors);
  }
  lanes_->fill(upper_.data() + end_);
  end_ += kBlock;
  lanesAt_ += kBlock;
}

void DrawStream::keepHits(size_t words) {
  // Words from the old end of the draws on hold no hits for the draws
  // appended after it.
  const size_t computedWords = end_ / 64;
  const auto keep = [&](size_t& firstWord, size_t& endWord, auto... bits) {
    const size_t first = std::max(firstWord, words);
    const size_t end = std::min(endWord, computedWords + words);
    if (first >= end) {
      firstWord = endWord = 0;
      return;
    }
    (std::memmove(bits + first - words, bits + first, (end - first) * sizeof *bits), ...);
    firstWord = first - words;
    endWord = end - words;
  };
  for (Hits& hits : hits_) {
    // Positions move down by a multiple of 64: cells of three draws start
    // at another residue then.
    const size_t stride = static_cast<size_t>(hits.test.test.stride);
    hits.phase = (hits.phase + stride - 64 * words % stride) % stride;
    keep(hits.firstWord, hits.endWord, hits.bits.data());
  }
  for (size_t parity = 0; parity < 2; ++parity) {
    keep(parityHits_.firstWord[parity], parityHits_.endWord[parity],
         parityHits_.bits[parity].data());
  }
}

size_t DrawStream::searchQuietCells(const StridedTest& marks, size_t cells, int digit, char* row) {
  if (computed_) stopComputing();
  const uint32_t stride = static_cast<uint32_t>(marks.stride);
  // The start of the first cell with a hit, looked for beyond the cells
  // asked for, or of the cell after the last looked at.
  const uint64_t ahead = std::max<uint64_t>(cells, cellsIn(kSearchAhead, stride)) * stride;
  uint64_t end = position_ + ahead;
  bool found = false;
  for (uint32_t offset = 0; offset < stride; ++offset) {
    const DrawTest test = marks.byOffset[offset];
    if (!test.tests()) continue;
    const uint64_t hit =
        rareHits({test}, rareSlotHints_[offset]).next(position_, end, stride, offset);
    if (hit < end) {
      end = hit - offset;
      found = true;
    }
  }
  quietMarks_ = marks;
  quietFrom_ = position_;
  eventAt_ = end;
  eventFound_ = found;
  const size_t passed =
      static_cast<size_t>(std::min<uint64_t>(cells, cellsIn(end - position_, stride)));
  passCells(stride, passed, digit, row);
  return passed;
}

size_t DrawStream::findShownCells(uint64_t from, uint32_t stride, const ShownTest& shown,
                                  size_t passed) {
  // The hits of every offset, one after the other, up to the first past
  // the walk: those at the shown offset of a cell are its shown cells.
  RareHits& hits = rareHits({shown.test}, shownHint_);
  const uint32_t offset = static_cast<uint32_t>(shown.offset);
  uint64_t hit = from;
  for (;; ++hit) {
    hit = hits.next(hit, hit + kSearchAhead, 1, 0);
    if (hit >= position_) break;
    if (hit < from + offset || !onGrid(static_cast<uint32_t>(hit - offset - from), stride)) {
      continue;
    }
    const size_t place = static_cast<size_t>(cellsIn(hit - offset - from, stride));
    if (shown_.count == ShownCells::kMax) {
      // The walk ends before this cell instead; the next one starts at it.
      passed = place;
      position_ = from + place * stride;
      break;
    }
    shown_.places[shown_.count++] = static_cast<uint16_t>(place);
  }
  shownTest_ = shown.test;
  shownQuietUntil_ = hit;
  return passed;
}

void DrawStream::writeDrawnDigits(uint32_t stride, size_t cells, int digit, char* row) {
  if (digits_ == nullptr) digits_ = std::make_unique<DrawnDigits>(start_, extensions_.vectors);
  digits_->write(position_ + static_cast<uint64_t>(digit), stride, cells, row);
}

void DrawStream::startComputing() {
  // Jumping the lanes costs a fraction of setting them up again, which
  // steps the generator through all of them.
  if (lanes_ == nullptr) {
    lanes_ = std::make_unique<DrawLanes>(stateAfterDraws(start_, position_), extensions_.vectors);
  } else {
    lanes_->jump(position_ - lanesAt_);  // modulo 2^64, a multiple of the period
  }
  lanesAt_ = position_;
  base_ = position_;
  next_ = end_ = 0;
  for (Hits& hits : hits_) hits.firstWord = hits.endWord = 0;
  parityHits_.firstWord = parityHits_.endWord = {};
  computed_ = true;
}

void DrawStream::stopComputing() {
  position_ = base_ + next_;
  computed_ = false;
}

void DrawStream::jumpRandom() {
  random_ =
      RandomSource(randomAt_ < position_ ? stateAfterDraws(random_.state(), position_ - randomAt_)
                                         : stateAfterDraws(start_, position_));
  randomAt_ = position_;
}

RareHits& DrawStream::lookUpRareHits(RareTest test, size_t& hint) {
  for (size_t n = 0; n < rareTestsKnown_; ++n) {
    if (rareTests_[n] == test) {
      hint = n;
      return *rareHits_[n];
    }
  }
  // A recipe tests few kinds of draw; should one test more, the first slot
  // is taken over, and its hits found again when needed.
  const size_t slot = rareTestsKnown_ < kMaxRareTests ? rareTestsKnown_++ : 0;
  rareTests_[slot] = test;
  if (!arena_ && RareHits::windowBytes(test.test, rareWindow_) >= kMinHugePageBytes) {
    arena_.emplace();
  }
  rareHits_[slot] = std::make_unique<RareHits>(start_, test.test, extensions_.vectors, rareWindow_,
                                               arena_ ? &*arena_ : nullptr, test.leading);
  hint = slot;
  return *rareHits_[slot];
}

const uint64_t* DrawStream::hits(const StridedTest& test, size_t phase, size_t from, size_t to) {
  phase %= static_cast<size_t>(test.stride);
  Hits* slot = nullptr;
  for (size_t n = 0; n < testsKnown_ && slot == nullptr; ++n) {
    if (hits_[n].test.test == test && hits_[n].phase == phase) slot = &hits_[n];
  }
  if (slot == nullptr) {
    // A recipe tests few kinds of draw; should one test more, the
    // first slot is taken over, and its hits found again when needed.
    slot = &hits_[testsKnown_ % kMaxTests];
    testsKnown_ = testsKnown_ < kMaxTests ? testsKnown_ + 1 : testsKnown_;
    slot->test = prepare(test);
    slot->phase = phase;
    slot->firstWord = slot->endWord = 0;
  }
  const size_t firstWord = from / 64;
  const size_t endWord = to / 64 + 2;  // with the word after the one that holds `to`
  if (firstWord < slot->firstWord || firstWord > slot->endWord) {
    slot->firstWord = slot->endWord = firstWord;
  }
  if (endWord > slot->endWord) {
    findHits(upper_.data(), end_, slot->test, phase, slot->endWord, endWord, slot->bits.data(),
             extensions_.vectors);
    slot->endWord = endWord;
  }
  return slot->bits.data();
}

DrawStream::ParityHits& DrawStream::parityHitsFrom(const StridedTest& test, size_t firstWord) {
  ParityHits& split = parityHits_;
  if (!(split.test == test)) {
    split.test = test;
    split.vector = vectorTestOf(test.byOffset[0]);
    split.firstWord = split.endWord = {};
  }
  for (size_t parity = 0; parity < 2; ++parity) {
    if (firstWord < split.firstWord[parity] || firstWord > split.endWord[parity]) {
      split.firstWord[parity] = split.endWord[parity] = firstWord;
    }
  }
  return split;
}

DrawStream::SplitHits DrawStream::splitHits(const StridedTest& test, size_t from, size_t to) {
  const uint64_t* bits = hits(test, 0, from, to);
  const size_t endWord = to / 64 + 2;  // the words of hits()
  ParityHits& split = parityHitsFrom(test, from / 64);
  // Both parities from where the one found less far ends: the words of
  // the other are found again as they were.
  const size_t firstWord = std::min(split.endWord[0], split.endWord[1]);
  if (endWord > firstWord) {
    splitByParity(bits, firstWord, endWord, split.bits[0].data(), split.bits[1].data(),
                  extensions_);
    split.endWord[0] = std::max(split.endWord[0], endWord);
    split.endWord[1] = std::max(split.endWord[1], endWord);
  }
  return {bits, {split.bits[0].data(), split.bits[1].data()}};
}

const uint32_t* DrawStream::parityHits(const StridedTest& test, size_t parity, size_t from,
                                       size_t to) {
  const size_t endWord = to / 64 + 2;  // the words of hits()
  ParityHits& split = parityHitsFrom(test, from / 64);
  const size_t firstWord = split.endWord[parity];
  if (endWord > firstWord) {
    if (extensions_.vectors == VectorWidth::kAvx512) {
      findParityHits(upper_.data(), end_, test.byOffset[0], split.vector, parity, firstWord,
                     endWord, split.bits[parity].data(), VectorWidth::kAvx512);
    } else {
      // From the hits of every draw, which the other parity's words get too.
      splitByParity(hits(test, 0, from, to), firstWord, endWord, split.bits[0].data(),
                    split.bits[1].data(), extensions_);
    }
    split.endWord[parity] = endWord;
  }
  return split.bits[parity].data();
}

}  // namespace testgen
