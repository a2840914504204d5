#include "render/line_handoff.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace testgen {

namespace {

// The words of line `line`, `words` of them, different from its
// neighbours' and from each other.
std::vector<uint64_t> wordsOf(int32_t line, size_t words) {
  std::vector<uint64_t> bits(words);
  for (size_t w = 0; w < words; ++w) {
    bits[w] = (static_cast<uint64_t>(line) << 32 | w) * 0x9E3779B97F4A7C15u;
  }
  return bits;
}

struct Seen {
  int32_t line;
  std::vector<uint64_t> bits;
};

TEST(LineHandoffTest, EveryLineArrivesInOrderWithItsWords) {
  // Batches full, not full and a single line, so that the last partial
  // batch is handed over by drain, and more than all the buffers hold.
  constexpr int kBatch = LineHandoff::kBatchLines;
  for (const int lines : {1, kBatch - 1, kBatch, kBatch + 1, 3 * kBatch * LineHandoff::kBuffers + 3}) {
    for (const size_t words : {size_t{1}, size_t{17}}) {
      std::vector<Seen> seen;
      LineHandoff handoff(words, [&](int32_t line, std::span<const uint64_t> bits) {
        seen.push_back({line, std::vector<uint64_t>(bits.begin(), bits.end())});
      });
      // The lines may start anywhere, as a region's do.
      constexpr int32_t kFirst = 40;
      for (int32_t line = kFirst; line < kFirst + lines; ++line) {
        handoff.add(line, wordsOf(line, words));
      }
      handoff.drain();
      ASSERT_EQ(seen.size(), static_cast<size_t>(lines)) << lines << " lines of " << words;
      for (int i = 0; i < lines; ++i) {
        ASSERT_EQ(seen[i].line, kFirst + i);
        ASSERT_EQ(seen[i].bits, wordsOf(kFirst + i, words)) << "line " << seen[i].line;
      }
    }
  }
}

TEST(LineHandoffTest, WhatTheConsumerThrowsComesBackFromDrainAndStopsIt) {
  int consumed = 0;
  LineHandoff handoff(1, [&](int32_t line, std::span<const uint64_t>) {
    if (line == 3) throw std::bad_alloc();
    ++consumed;
  });
  // Far more lines than the buffers hold: the reader is not held up once
  // the consumer has failed.
  for (int32_t line = 1; line <= 20 * LineHandoff::kBatchLines; ++line) {
    handoff.add(line, wordsOf(line, 1));
  }
  EXPECT_THROW(handoff.drain(), std::bad_alloc);
  EXPECT_EQ(consumed, 2);
  EXPECT_THROW(handoff.drain(), std::bad_alloc);
}

TEST(LineHandoffTest, DestroyedBeforeDrainItStopsWithoutConsumingTheRest) {
  int consumed = 0;
  {
    LineHandoff handoff(1, [&](int32_t, std::span<const uint64_t>) { ++consumed; });
    for (int32_t line = 1; line <= 3 * LineHandoff::kBatchLines + 5; ++line) {
      handoff.add(line, wordsOf(line, 1));
    }
  }
  // Whole batches may have gone over; the partial one never does.
  EXPECT_LE(consumed, 3 * LineHandoff::kBatchLines);
  EXPECT_EQ(consumed % LineHandoff::kBatchLines, 0);
}

}  // namespace

}  // namespace testgen
