#include "fast/stream/draw_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fast/draws/vector_draw_tests.h"

namespace testgen {

namespace {

// The test whose hits take the most memory in a window: the least bound of
// those whose hits are found by window, met by the remainder 0, met by the
// most upper halves.
constexpr DrawTest kMostHits{RareHits::kMinWindowBound, 0};

// A rare test's hit memory, one slot more than there are slots: the first
// slot, taken over, may take it once more.
constexpr size_t kHitMemoryTakes = DrawStream::kMaxRareTests + 1;

// Bytes of the memory of hits.
size_t bytesOfHits(size_t values) { return values * sizeof(uint32_t); }

uint32_t rareWindowFor(uint64_t expectedDraws) {
  return static_cast<uint32_t>(
      std::clamp<uint64_t>(expectedDraws, DrawStream::kMinRareWindow, RareHits::kWindow));
}

// The most memory that the hits of one rare test take in ordinary pages,
// and that they take at all, in windows of `window` draws.
size_t ordinaryHitBytes(uint32_t window) {
  return std::max(bytesOfHits(RareHits::memoryFor(kMostHits, DrawStream::kMinRareWindow)),
                  std::min<size_t>(bytesOfHits(RareHits::memoryFor(kMostHits, window)),
                                   DrawStream::kMinHugePageBytes));
}

size_t hugePageHitBytes(uint32_t window) {
  const size_t most = bytesOfHits(RareHits::memoryFor(kMostHits, window));
  if (most < DrawStream::kMinHugePageBytes) return 0;
  return std::min<size_t>(kHitMemoryTakes * most, DrawStream::kMaxHugePageBytes);
}

}  // namespace

DrawStream::DrawStream(const Kernels& kernels, uint64_t expectedDraws)
    : memory_(
          PageArena::roomFor((kCapacity + kPadding) * sizeof(uint16_t)) +
              kMaxTests * PageArena::roomFor(sizeof(Hits)) +
              PageArena::roomFor(sizeof(ParityHits)) + PageArena::roomFor(sizeof(DrawLanes)) +
              PageArena::roomFor(sizeof(DrawnDigits)) +
              kMaxRareTests * PageArena::roomFor(sizeof(RareHits)) +
              kHitMemoryTakes * PageArena::roomFor(ordinaryHitBytes(rareWindowFor(expectedDraws))),
          hugePageHitBytes(rareWindowFor(expectedDraws))),
      kernels_(kernels),
      rareWindow_(rareWindowFor(expectedDraws)) {
  if (!memory_.reserved()) return;
  upper_ = memory_.take<uint16_t>(kCapacity + kPadding);
  hits_ = memory_.take<Hits>(kMaxTests);
  for (size_t n = 0; n < kMaxTests; ++n) new (hits_ + n) Hits;
  parityHits_ = new (memory_.take<ParityHits>(1)) ParityHits;
  lanesRoom_ = memory_.take<DrawLanes>(1);
  digitsRoom_ = memory_.take<DrawnDigits>(1);
  for (void*& room : rareRooms_) room = memory_.take<RareHits>(1);
  // Draws from a block's end on are read, for their hits to be cleared,
  // before any block reaches them.
  std::fill(upper_ + kBlock, upper_ + kCapacity + kPadding, uint16_t{0});
}

DrawStream::DrawStream(uint32_t state, const Kernels& kernels, uint64_t expectedDraws)
    : DrawStream(kernels, expectedDraws) {
  start(state);
}

DrawStream::~DrawStream() {
  // What the arena holds goes with it; what was made in it ends first.
  for (RareHits* hits : rareHits_) {
    if (hits != nullptr) hits->~RareHits();
  }
  if (digits_ != nullptr) digits_->~DrawnDigits();
  if (lanes_ != nullptr) lanes_->~DrawLanes();
}

void DrawStream::start(uint32_t state) {
  start_ = state;
  random_ = RandomSource(state);
}

std::span<uint32_t> DrawStream::takeHitMemory(DrawTest test) {
  const size_t wanted = bytesOfHits(RareHits::memoryFor(test, rareWindow_));
  if (wanted == 0) return {};
  // The memory that the arena gives is less than wanted only where the hits
  // are many: they are then found in shorter windows.
  using Pages = PageArena::Pages;
  if (wanted >= kMinHugePageBytes && memory_.room(Pages::kHuge) > 0) hugePageHits_ = true;
  size_t bytes = std::min(wanted, ordinaryHitBytes(rareWindow_));
  Pages pages = Pages::kOrdinary;
  if (hugePageHits_ && memory_.room(Pages::kHuge) >= bytes) {
    bytes = std::min(wanted, memory_.room(Pages::kHuge));
    pages = Pages::kHuge;
  }
  uint32_t* taken = memory_.take<uint32_t>(bytes / sizeof(uint32_t), pages);
  return taken == nullptr ? std::span<uint32_t>{} : std::span(taken, bytes / sizeof(uint32_t));
}

void DrawStream::refill() {
  // The draws kept start at a word of hits, so that the hits found for them
  // stay; the block appended then starts at one too.
  const size_t keptWords = next_ / 64;
  base_ += 64 * keptWords;
  std::memmove(upper_, upper_ + 64 * keptWords, (end_ - 64 * keptWords) * sizeof(uint16_t));
  next_ -= 64 * keptWords;
  end_ -= 64 * keptWords;
  keepHits(keptWords);
  if (lanes_ == nullptr) {
    lanesAt_ = base_ + end_;
    lanes_ = new (lanesRoom_) DrawLanes(stateAfterDraws(start_, lanesAt_), kernels_.lanes);
  }
  lanes_->fill(upper_ + end_);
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
  for (Hits& hits : std::span(hits_, kMaxTests)) {
    // Positions move down by a multiple of 64: cells of three draws start
    // at another residue then.
    const size_t stride = static_cast<size_t>(hits.test.test.stride);
    hits.phase = (hits.phase + stride - 64 * words % stride) % stride;
    keep(hits.firstWord, hits.endWord, hits.bits.data());
  }
  for (size_t parity = 0; parity < 2; ++parity) {
    keep(parityHits_->firstWord[parity], parityHits_->endWord[parity],
         parityHits_->bits[parity].data());
  }
}

size_t DrawStream::searchQuietCells(const StridedTest& marks, size_t cells,
                                    std::optional<int> digit, char* row) {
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
  if (digits_ == nullptr) digits_ = new (digitsRoom_) DrawnDigits(start_, kernels_.drawnDigits);
  digits_->write(position_ + static_cast<uint64_t>(digit), stride, cells, row);
}

void DrawStream::startComputing() {
  // Jumping the lanes costs a fraction of setting them up again, which
  // steps the generator through all of them.
  if (lanes_ == nullptr) {
    lanes_ = new (lanesRoom_) DrawLanes(stateAfterDraws(start_, position_), kernels_.lanes);
  } else {
    lanes_->jump(position_ - lanesAt_);  // modulo 2^64, a multiple of the period
  }
  lanesAt_ = position_;
  base_ = position_;
  next_ = end_ = 0;
  for (Hits& hits : std::span(hits_, kMaxTests)) hits.firstWord = hits.endWord = 0;
  parityHits_->firstWord = parityHits_->endWord = {};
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
  // is taken over, with the memory of its hits, and its hits found again
  // when needed.
  const size_t slot = rareTestsKnown_ < kMaxRareTests ? rareTestsKnown_++ : 0;
  rareTests_[slot] = test;
  if (rareHits_[slot] != nullptr) rareHits_[slot]->~RareHits();
  if (rareMemory_[slot].empty()) rareMemory_[slot] = takeHitMemory(test.test);
  rareHits_[slot] = new (rareRooms_[slot])
      RareHits(start_, test.test, kernels_.rareHits, rareWindow_, rareMemory_[slot], test.leading);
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
    kernels_.hitBitmaps.findHits(upper_, end_, slot->test, phase, slot->endWord, endWord,
                                 slot->bits.data());
    slot->endWord = endWord;
  }
  return slot->bits.data();
}

DrawStream::ParityHits& DrawStream::parityHitsFrom(const StridedTest& test, size_t firstWord) {
  ParityHits& split = *parityHits_;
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
    kernels_.hitBitmaps.splitByParity(bits, firstWord, endWord, split.bits[0].data(),
                                      split.bits[1].data());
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
    if (const auto findParityHits = kernels_.hitBitmaps.findParityHits) {
      findParityHits(upper_, end_, test.byOffset[0], split.vector, parity, firstWord, endWord,
                     split.bits[parity].data());
    } else {
      // From the hits of every draw, which the other parity's words get too.
      kernels_.hitBitmaps.splitByParity(hits(test, 0, from, to), firstWord, endWord,
                                        split.bits[0].data(), split.bits[1].data());
    }
    split.endWord[parity] = endWord;
  }
  return split.bits[parity].data();
}

}  // namespace testgen
