#include "fast/walks/long_cell_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/random_source.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

constexpr size_t kPlaces = 64;

// Draws from one before place 0's to the end of place 63's cell; the digit
// of place k is the low bit of draw 2 k.
struct Draws {
  std::array<uint16_t, 2 * kPlaces + 2> all{};
  const uint16_t* places() const { return all.data() + 1; }
  void setDigit(size_t place, int digit) { all[1 + 2 * place] = static_cast<uint16_t>(6 + digit); }
};

// The row as the reference leaves it; the count it returns must be the
// long cells'.
std::string writtenSerially(const Draws& draws, uint64_t longCells) {
  std::string row(kPlaces + 1, '.');
  const size_t count = writeLongCellDigitsSerially(draws.places(), longCells, row.data());
  EXPECT_EQ(count, static_cast<size_t>(__builtin_popcountll(longCells))) << longCells;
  return row;
}

// The same, as the walk writes chunks with the extensions of `level`.
std::string written(const Extensions& level, const Draws& draws, uint64_t longCells) {
  std::string row(kPlaces + 1, '.');
  const size_t count =
      chooseLongCellDigitKernels(level).writeDigits(draws.places(), &longCells, 1, row.data());
  EXPECT_EQ(count, static_cast<size_t>(__builtin_popcountll(longCells))) << longCells;
  return row;
}

TEST(LongCellDigitsTest, DigitsLandLeftOfTheHiddenPlaces) {
  Draws draws;
  for (size_t place = 0; place < kPlaces; ++place) draws.setDigit(place, place % 3 == 0);
  struct Case {
    uint64_t longCells;
    std::string row;  // the first columns; the rest stay '.'
  };
  const Case cases[] = {
      {0, ""},
      // Place 0 (digit 1), then 2 and 4 at columns 1 and 2.
      {0b1, "1"},
      {0b10101, "100"},
      // Place 3 (digit 1): columns 0 .. 2 are short cells.
      {0b1000, "...1"},
      // Places 1 and 5: the second lands at column 4.
      {0b100010, ".0..0"},
      // Every other place: 32 digits, one column each.
      {0x5555555555555555, "10010010010010010010010010010010"},
      // The last place alone, and after one at place 0.
      {uint64_t{1} << 63, std::string(63, '.') + "1"},
      {uint64_t{1} << 63 | 1, "1" + std::string(61, '.') + "1"},
  };
  for (const Case& c : cases) {
    const std::string expected = c.row + std::string(kPlaces + 1 - c.row.size(), '.');
    EXPECT_EQ(writtenSerially(draws, c.longCells), expected) << c.longCells;
    for (const Extensions& level : forcedLevels()) {
      EXPECT_EQ(written(level, draws, c.longCells), expected)
          << c.longCells << ", " << describe(level);
    }
  }
}

TEST(LongCellDigitsTest, AgreesWithTheReferenceOnDrawnPlaces) {
  RandomSource random(36796489);
  Draws draws;
  for (int round = 0; round < 2000; ++round) {
    for (uint16_t& draw : draws.all) draw = random.draw(65535);
    // Long cells about one place in four to one in two, never neighbours.
    uint64_t longCells = 0;
    const uint16_t bound = static_cast<uint16_t>(2 + round % 3);
    for (size_t place = 0; place < kPlaces; ++place) {
      if (random.draw(bound) == 0 && (longCells >> (place - (place > 0)) & 1) == 0) {
        longCells |= uint64_t{1} << place;
      }
    }
    for (const Extensions& level : forcedLevels()) {
      ASSERT_EQ(written(level, draws, longCells), writtenSerially(draws, longCells))
          << "round " << round << ", long cells " << std::hex << longCells;
    }
  }
}

TEST(LongCellDigitsTest, ChunksFollowOnFromTheColumnsBefore) {
  // Three chunks; the first's last place is long and hides the second's
  // first. The digit of place k is k mod 2.
  constexpr size_t kChunks = 3;
  std::array<uint16_t, 2 * kPlaces * kChunks + 2> draws{};
  for (size_t n = 0; n < draws.size(); ++n) draws[n] = static_cast<uint16_t>(n / 2);
  const std::array<uint64_t, kChunks> longCells = {uint64_t{1} << 63 | 0b101, 0b1000, 1};
  // Chunk by chunk, each from where the columns of the one before end.
  std::string expected(3 * kPlaces, '.');
  size_t column = 0;
  for (size_t c = 0; c < kChunks; ++c) {
    column += kPlaces - writeLongCellDigitsSerially(draws.data() + 1 + 2 * kPlaces * c,
                                                    longCells[c], expected.data() + column);
  }
  // Places 0, 2 and 63 at columns 0, 1 and 61; the second chunk from column
  // 61 on, its place 3 at 64; the third from 61 + 63 on.
  EXPECT_EQ(expected.substr(0, 66), "00" + std::string(59, '.') + "1..1.");
  EXPECT_EQ(expected[124], '0');
  for (const Extensions& level : forcedLevels()) {
    std::string row(3 * kPlaces, '.');
    EXPECT_EQ(chooseLongCellDigitKernels(level).writeDigits(draws.data() + 1, longCells.data(),
                                                            kChunks, row.data()),
              5u);
    EXPECT_EQ(row, expected) << describe(level);
  }
}

}  // namespace

}  // namespace testgen
