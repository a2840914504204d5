// Every kernel of the table, at every level of extensions that this machine
// runs or that a run can be held to, against the portable one on the same
// input: each check runs one kernel of two tables and compares what they
// leave. The rule that chooses the forms is tested beside it, in cpu/.

#include "fast/kernels/kernel_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fast/draws/vector_draw_tests.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// The input that every check reads: upper halves of draws, the edges of
// their range among them, and more than any kernel reads at once.
std::vector<uint16_t> upperHalves() {
  // The seed is fixed, so each run of the tests reads the same input.
  std::mt19937 random(2110872);
  std::vector<uint16_t> upper(4 * DrawLanes::kBlock);
  // The modulus is 32769 and not 32768, so 32768 itself can occur: the values run from 0 to 32768
  // inclusive.
  for (uint16_t& value : upper) value = static_cast<uint16_t>(random() % 32769);
  for (size_t n = 0; n < 64; ++n) upper[n] = static_cast<uint16_t>(n < 32 ? n : 32768 - n);
  return upper;
}

using Check = std::function<void(const Kernels& tested, const Kernels& portable)>;

// One entry of the list. The check returns void because the ASSERT macros in it leave by a plain
// return; the name goes into the trace of a failure.
struct KernelCheck {
  const char* name;
  Check check;
};

// Builds the checks. Each runs both tables on equal arguments, with separate output buffers, and
// asserts that the outputs match.
std::vector<KernelCheck> kernelChecks() {
  // Static for two reasons: the lambdas can read it without capturing it, which also keeps it
  // alive after this function returns, and it is drawn once although the list is built anew for
  // each level.
  static const std::vector<uint16_t> upper = upperHalves();
  // One word of bits for 64 values, less one word, so the bitmap checks stop short of the end of
  // the input.
  const size_t words = upper.size() / 64 - 1;
  return {
      {"lanes",
       [](const Kernels& tested, const Kernels& portable) {
         std::vector<uint16_t> a(DrawLanes::kBlock), b(DrawLanes::kBlock);
         // Both objects start from the same seed and differ only in the table's entry. They live
         // through all three jumps, so each fill follows what the round before left.
         auto lanesA = std::make_unique<DrawLanes>(136533001, tested.lanes);
         auto lanesB = std::make_unique<DrawLanes>(136533001, portable.lanes);
         for (const uint64_t jump : {uint64_t{0}, uint64_t{12345}, (uint64_t{1} << 31) - 7}) {
           lanesA->jump(jump);
           lanesB->jump(jump);
           lanesA->fill(a.data());
           lanesB->fill(b.data());
           ASSERT_EQ(a, b) << "after a jump of " << jump;
         }
       }},
      {"drawnDigits",
       [](const Kernels& tested, const Kernels& portable) {
         std::array<uint32_t, DrawnDigits::kChains> y;
         // The product wraps modulo 2^32, giving each chain its own start: 0x9E3779B9 for r = 0,
         // 0x3C6EF372 for r = 1.
         for (uint32_t r = 0; r < y.size(); ++r) y[r] = 0x9E3779B9u * (r + 1);
         for (const uint32_t stride : {1u, 2u, 3u}) {
           // Filled with dots, so that a byte which only one of the two kernels writes shows as a
           // difference.
           std::string a(4096, '.'), b(4096, '.');
           const DrawJump step = drawJump(uint64_t{DrawnDigits::kChains} * stride);
           tested.drawnDigits.layOut(y, step, 4096, a.data());
           portable.drawnDigits.layOut(y, step, 4096, b.data());
           ASSERT_EQ(a, b) << "stride " << stride;
         }
       }},
      {"hitBitmaps",
       [words](const Kernels& tested, const Kernels& portable) {
         // A test of stride s lists s draw tests, one for each offset. Only those of stride 1 go
         // on to findParityHits below.
         const StridedTest tests[] = {
             {1, {{{30000, 0}}}},
             {1, {{{10, 5}}}},
             {1, {{{2, 1}}}},
             {2, {{{4665, 0}, {10000, 0}}}},
             {2, {{{30000, 0}, {10, 5}}}},
             {3, {{{4665, 0}, {456, 0}, {10000, 0}}}},
         };
         for (const StridedTest& test : tests) {
           for (size_t phase = 0; phase < static_cast<size_t>(test.stride); ++phase) {
             // The 7s mark words that a kernel leaves alone. The whole vectors are compared, word
             // 0 and the one past the range included, so a stray write by one form shows.
             std::vector<uint64_t> a(words + 1, 7), b(words + 1, 7);
             // Ends inside a word: 64 - 13 = 51 values are left for the last one, which makes the
             // kernels handle a partial word.
             const size_t count = 64 * words - 13;
             tested.hitBitmaps.findHits(upper.data(), count, prepare(test), phase, 1, words,
                                        a.data());
             portable.hitBitmaps.findHits(upper.data(), count, prepare(test), phase, 1, words,
                                          b.data());
             ASSERT_EQ(a, b) << "findHits, stride " << test.stride << ", phase " << phase;
             std::vector<uint32_t> evenA(words), oddA(words), evenB(words), oddB(words);
             tested.hitBitmaps.splitByParity(a.data(), 1, words, evenA.data(), oddA.data());
             portable.hitBitmaps.splitByParity(b.data(), 1, words, evenB.data(), oddB.data());
             ASSERT_EQ(evenA, evenB) << "splitByParity, stride " << test.stride;
             ASSERT_EQ(oddA, oddB) << "splitByParity, stride " << test.stride;
             // findParityHits is optional, null in a table without a form of it, and takes a
             // single draw test, so longer strides have nothing to give it.
             if (test.stride != 1 || tested.hitBitmaps.findParityHits == nullptr) continue;
             for (size_t parity : {0, 1}) {
               std::vector<uint32_t> found(words, 7);
               const DrawTest draw = test.byOffset[0];
               // One call has to yield what findHits and splitByParity yield in two. The expected
               // halves come from the portable pair, so the portable table needs no findParityHits
               // of its own.
               tested.hitBitmaps.findParityHits(upper.data(), count, draw, vectorTestOf(draw),
                                                parity, 1, words, found.data());
               // Element 0 lies before the range that starts at 1. It is set to the expected
               // value, so that the comparison covers the elements from 1 on.
               found[0] = parity == 0 ? evenB[0] : oddB[0];
               ASSERT_EQ(found, parity == 0 ? evenB : oddB) << "findParityHits, " << parity;
             }
           }
         }
       }},
      {"rareHits",
       [](const Kernels& tested, const Kernels& portable) {
         constexpr uint32_t kCount = 3000000;
         for (const DrawTest test : {DrawTest{1000, 0}, DrawTest{34656, 0}, DrawTest{4665, 17}}) {
           std::vector<uint32_t> found(HitPositions::roomFor(test, kCount)), hits(found.size());
           std::vector<uint32_t> ends(HitPositions::bucketsFor(kCount));
           std::vector<uint32_t> foundB(found.size()), hitsB(found.size()), endsB(ends.size());
           // The finders work in the vectors above, a set for each, so neither can overwrite the
           // other's result before it is compared.
           HitPositions a(36796489, test, {found, hits, ends}, tested.rareHits.positions);
           HitPositions b(36796489, test, {foundB, hitsB, endsB}, portable.rareHits.positions);
           const auto hitsA = a.find(777, kCount);
           const auto hitsB2 = b.find(777, kCount);
           // Both results are dereferenced below, so a missing one has to end the check here.
           ASSERT_TRUE(hitsA && hitsB2) << test.bound;
           // Each bucket's hits in order, as the rare hits put them.
           std::vector<uint32_t> inA(hitsA->offsets.begin(), hitsA->offsets.end());
           std::vector<uint32_t> inB(hitsB2->offsets.begin(), hitsB2->offsets.end());
           // The forms may leave offsets in different orders. Sorted, they must be the same
           // offsets with the same repeats, while bucketEnds is compared as it stands.
           std::sort(inA.begin(), inA.end());
           std::sort(inB.begin(), inB.end());
           ASSERT_EQ(inA, inB) << "hit positions, " << test.bound;
           ASSERT_TRUE(std::equal(hitsA->bucketEnds.begin(), hitsA->bucketEnds.end(),
                                  hitsB2->bucketEnds.begin(), hitsB2->bucketEnds.end()));
           const SteppedHits steppedA(36796489, test, tested.rareHits.stepped);
           const SteppedHits steppedB(36796489, test, portable.rareHits.stepped);
           for (const uint32_t stride : {1u, 2u, 3u}) {
             // Starts at 0, 40000 and so on to 160000, each with a range of 300000, so the ranges
             // overlap.
             for (uint64_t from = 0; from < 200000; from += 40000) {
               ASSERT_EQ(steppedA.next(from, from + 300000, stride, stride - 1),
                         steppedB.next(from, from + 300000, stride, stride - 1))
                   << "stepped hits, " << test.bound << ", stride " << stride << ", from " << from;
             }
           }
         }
         std::mt19937 random(9);
         for (const size_t n : {size_t{1}, size_t{7}, size_t{8}, size_t{33}, size_t{64}}) {
           // What follows the first n values keeps the largest int32_t, so the padding is never
           // smaller than a value.
           std::vector<int32_t> values(64, 0x7FFFFFFF);
           std::vector<uint32_t> all(values.size());
           // The shift drops the lowest bit and leaves 31, so the cast never gives a negative
           // number.
           for (size_t k = 0; k < n; ++k) values[k] = static_cast<int32_t>(random() >> 1);
           // Rounds up to a multiple of 8: 1 and 7 give 8, 33 gives 40. It stays within the 64
           // values, while the output has room for n ranks only.
           const size_t padded = (n + 7) / 8 * 8;
           std::vector<uint32_t> a(n), b(n);
           tested.rareHits.rankInto(values.data(), n, padded, a.data());
           portable.rareHits.rankInto(values.data(), n, padded, b.data());
           ASSERT_EQ(a, b) << "rankInto, " << n << " values";
         }
       }},
      {"cellDigits",
       [](const Kernels& tested, const Kernels& portable) {
         for (const size_t stride : {size_t{1}, size_t{2}, size_t{3}}) {
           for (const size_t cells : {size_t{0}, size_t{15}, size_t{16}, size_t{1000}}) {
             std::string a(cells, '.'), b(cells, '.');
             tested.cellDigits.writeDigits(upper.data(), stride, cells, a.data());
             portable.cellDigits.writeDigits(upper.data(), stride, cells, b.data());
             ASSERT_EQ(a, b) << "stride " << stride << ", " << cells << " cells";
           }
         }
       }},
      {"longCellDigits",
       [](const Kernels& tested, const Kernels& portable) {
         // Long cells at no two neighbouring places, 16 chunks of them.
         std::mt19937_64 random(17);
         std::array<uint64_t, 16> longCells;
         // The mask keeps the even bits, 0 to 62, so no two set bits are neighbours, not even
         // across two chunks. The two draws set each of these with a chance of 1 in 4, about 8 in
         // a chunk.
         for (uint64_t& cells : longCells) cells = random() & random() & 0x5555555555555555;
         std::string a(16 * 64 + 1, '.'), b(16 * 64 + 1, '.');
         const size_t countA = tested.longCellDigits.writeDigits(upper.data() + 1, longCells.data(),
                                                                 longCells.size(), a.data());
         const size_t countB = portable.longCellDigits.writeDigits(
             upper.data() + 1, longCells.data(), longCells.size(), b.data());
         ASSERT_EQ(countA, countB);
         ASSERT_EQ(a, b);
       }},
      {"window",
       [](const Kernels& tested, const Kernels& portable) {
         constexpr int kSide = 50;
         StandInWindow a(kSide, tested.window), b(kSide, portable.window);
         ASSERT_TRUE(a.allocated() && b.allocated());
         std::string lines;
         // Each line of 64 bytes starts 12 letters after the one before, as 64 % 26 = 12: 'a',
         // then 'm'. A line pasted one slot off therefore shows.
         for (size_t n = 0; n < 64 * kSide; ++n) lines += static_cast<char>('a' + n % 26);
         // pasteLines() calls the kernel from 32 bytes on, so shorter lengths would not test it.
         // The copies of 32 bytes coincide at length 32 and overlap by 31 bytes at 33 and by 14 at
         // 50.
         for (const size_t length : {size_t{32}, size_t{33}, size_t{50}}) {
           for (int slot = 0; slot < kSide; ++slot) {
             std::memset(a.slot(-slot), '.', StandInWindow::kRowBytes);
             std::memset(b.slot(-slot), '.', StandInWindow::kRowBytes);
           }
           a.pasteLines(7, lines.data(), 64, length);
           b.pasteLines(7, lines.data(), 64, length);
           for (int slot = 0; slot < kSide; ++slot) {
             // Compares the whole row and not just the pasted bytes, so a write beside the line is
             // found too.
             ASSERT_EQ(std::memcmp(a.slot(-slot), b.slot(-slot), StandInWindow::kRowBytes), 0)
                 << "length " << length << ", slot -" << slot;
           }
         }
       }},
  };
}

TEST(KernelTableTest, EveryKernelAtEveryLevelAsThePortableOne) {
  // No extensions at all choose the portable forms, which serve as the reference for every level.
  const Kernels portable = chooseKernels(Extensions{});
  for (const Extensions& level : forcedLevels()) {
    const Kernels tested = chooseKernels(level);
    for (const KernelCheck& check : kernelChecks()) {
      SCOPED_TRACE(testing::Message() << check.name << ", " << describe(level));
      // A failed ASSERT returns from this check alone; the loop goes on to the remaining kernels
      // and levels.
      check.check(tested, portable);
    }
  }
}

}  // namespace

}  // namespace testgen
