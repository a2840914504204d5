#include "support/long_cell_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "support/random_source.h"

namespace {

constexpr size_t kPlaces = 64;

// Draws from one before place 0's to the end of place 63's cell; the digit
// of place k is the low bit of draw 2 k.
struct Draws {
  std::array<uint16_t, 2 * kPlaces + 2> all{};
  const uint16_t* places() const { return all.data() + 1; }
  void setDigit(size_t place, int digit) { all[1 + 2 * place] = static_cast<uint16_t>(6 + digit); }
};

// The row as `write` leaves it; the count it returns must be the long cells'.
std::string written(size_t (*write)(const uint16_t*, uint64_t, char*), const Draws& draws,
                    uint64_t longCells) {
  std::string row(kPlaces + 1, '.');
  const size_t count = write(draws.places(), longCells, row.data());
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
    EXPECT_EQ(written(writeLongCellDigits, draws, c.longCells), expected) << c.longCells;
    EXPECT_EQ(written(writeLongCellDigitsSerially, draws, c.longCells), expected) << c.longCells;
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
    ASSERT_EQ(written(writeLongCellDigits, draws, longCells),
              written(writeLongCellDigitsSerially, draws, longCells))
        << "round " << round << ", long cells " << std::hex << longCells;
  }
}

}  // namespace
