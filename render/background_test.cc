#include "render/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "testing/extension_levels.h"

namespace testgen {

namespace {

// The background of one line found by brute force: the period of the last
// line that had one when it fits, otherwise the smallest period p that
// fits, up to the longest looked for and repeated at least kLeastRepeats
// times. A period fits when at
// most a quarter of the cells that have a cell p columns on differ from it;
// the cells that differ from their class's strict majority break it.
struct Reference {
  std::optional<int> period;
  std::vector<int> breaks;
};

Reference referenceOf(const std::string& line, std::optional<int> before) {
  const int columns = static_cast<int>(line.size());
  std::vector<int> tried;
  if (before && *before * Background::kLeastRepeats <= columns) tried.push_back(*before);
  for (int p = 1; p <= Background::kMaxPeriod && p * Background::kLeastRepeats <= columns; ++p) {
    tried.push_back(p);
  }
  for (const int p : tried) {
    int differing = 0;
    for (int c = 0; c + p < columns; ++c) differing += line[c] != line[c + p];
    if (4 * differing > columns - p) continue;
    std::vector<char> majority(p);
    for (int i = 0; i < p; ++i) {
      int ones = 0, cells = 0;
      for (int c = i; c < columns; c += p, ++cells) ones += line[c] == '1';
      majority[i] = 2 * ones > cells ? '1' : 2 * ones < cells ? '0' : 0;
    }
    Reference found;
    for (int c = 0; c < columns; ++c) {
      if (majority[c % p] != 0 && line[c] != majority[c % p]) {
        found.breaks.push_back(c + 1);
      }
    }
    // The period is the smallest with which the majority's digits repeat.
    int shortest = p;
    for (int d = p - 1; d >= 1; --d) {
      bool repeats = p % d == 0;
      for (int i = d; i < p && repeats; ++i) repeats = majority[i] == majority[i % d];
      if (repeats) shortest = d;
    }
    found.period = shortest;
    return found;
  }
  return {};
}

std::string periodic(int columns, const std::string& pattern, int phase = 0) {
  std::string line(columns, '0');
  for (int c = 0; c < columns; ++c) line[c] = pattern[(c + phase) % pattern.size()];
  return line;
}

std::string flipped(std::string line, const std::vector<int>& columns) {
  for (const int c : columns) line[c - 1] = line[c - 1] == '1' ? '0' : '1';
  return line;
}

// The backgrounds of the test files, and lines without one.
TEST(BackgroundTest, FindsThePeriodAndTheCellsThatBreakIt) {
  std::mt19937 random(7);
  std::string noise(1000, '0');
  for (char& digit : noise) digit = static_cast<char>('0' + random() % 2);
  struct Case {
    const char* what;
    std::string line;
    std::optional<int> period;
    std::vector<int> breaks;
  };
  const std::vector<Case> cases = {
      {"checkerboard with a defect", flipped(periodic(1000, "01"), {691}), 2, {691}},
      {"(r + c div 2) mod 2 with a pair", flipped(periodic(1000, "0011", 1), {3, 997}), 4,
       {3, 997}},
      {"ones with lone zeros", flipped(std::string(1000, '1'), {1, 261, 1000}), 1, {1, 261, 1000}},
      {"zeros with a one", flipped(std::string(50, '0'), {25}), 1, {25}},
      {"a clean line", periodic(998, "01"), 2, {}},
      {"period 3, not a divisor of a block", flipped(periodic(100, "011"), {50, 99}), 3, {50, 99}},
      {"period 8", flipped(periodic(1000, "00010111"), {8, 900}), 8, {8, 900}},
      {"random digits", noise, std::nullopt, {}},
      {"too short to repeat", "010101010101010", std::nullopt, {}},
      {"a single cell", "1", std::nullopt, {}},
  };
  for (const Extensions& level : forcedLevels()) {
    for (const Case& c : cases) {
      Background background(level);
      background.addLine(c.line);
      EXPECT_EQ(background.period(), c.period) << c.what << ", " << describe(level);
      EXPECT_EQ(background.breaks(), c.breaks)
          << c.what << ", " << describe(level);
      for (const int column : c.breaks) EXPECT_TRUE(background.isBreak(column)) << c.what;
      if (c.line.size() > 2) {
        EXPECT_FALSE(background.isBreak(2)) << c.what;
      }
    }
  }
}

// A period found on one line is tried first on the next; a line that fits
// it but repeats more often gets its own, shorter period, and a line of
// noise after a periodic one has none.
TEST(BackgroundTest, EachLineStandsAlone) {
  Background background;
  background.addLine(periodic(1000, "0011"));
  EXPECT_EQ(background.period(), 4);
  EXPECT_EQ(background.expected(1), '0');
  EXPECT_EQ(background.expected(3), '1');
  background.addLine(flipped(std::string(1000, '1'), {40}));
  EXPECT_EQ(background.period(), 1);
  EXPECT_EQ(background.expected(2), '1');
  EXPECT_TRUE(background.isBreak(40));
  std::mt19937 random(3);
  std::string noise(1000, '0');
  for (char& digit : noise) digit = static_cast<char>('0' + random() % 2);
  background.addLine(noise);
  EXPECT_EQ(background.period(), std::nullopt);
  EXPECT_EQ(background.expected(1), std::nullopt);
  EXPECT_TRUE(background.breaks().empty());
}

// Against the brute force on lines of every period with defects and noise
// up to and past what is tolerated, of lengths around the blocks' size.
TEST(BackgroundTest, AgreesWithBruteForce) {
  std::mt19937 random(11);
  for (const Extensions& level : forcedLevels()) {
    for (int round = 0; round < 3000; ++round) {
      const int columns = 1 + static_cast<int>(random() % 200);
      const int period = 1 + static_cast<int>(random() % Background::kMaxPeriod);
      std::string pattern(period, '0');
      for (char& digit : pattern) digit = static_cast<char>('0' + random() % 2);
      std::string line = periodic(columns, pattern);
      const int noisePercent = static_cast<int>(random() % 40);
      for (char& digit : line) {
        if (static_cast<int>(random() % 100) < noisePercent) {
          digit = static_cast<char>('0' + random() % 2);
        }
      }
      Background background(level);
      // A line before it, so that a carried period is tried first.
      // Lines before it, so that a carried period is tried first, and
      // sometimes a line without a period after them.
      const std::string previous = periodic(columns, std::string(random() % 8, '1') + "0");
      background.addLine(previous);
      const std::optional<int> before = background.period();
      const bool withNoise = round % 3 == 0;
      if (withNoise) {
        std::string noise(columns, '0');
        for (char& digit : noise) digit = static_cast<char>('0' + random() % 2);
        background.addLine(noise);
        if (background.period()) continue;
      }
      background.addLine(line);
      const Reference expected = referenceOf(line, before);
      ASSERT_EQ(background.period(), expected.period) << line << ", " << describe(level);
      ASSERT_EQ(background.breaks(), expected.breaks)
          << line << ", " << describe(level);
      for (int c = 1; c <= columns; ++c) {
        ASSERT_EQ(background.isBreak(c), std::binary_search(expected.breaks.begin(),
                                                            expected.breaks.end(), c))
            << line << ", column " << c;
      }
      ASSERT_EQ(background.anyBreak(), !expected.breaks.empty());
      // The same of the digits packed by a caller.
      std::vector<uint64_t> bits((columns + 63) / 64 + 1, 0);
      for (int c = 0; c < columns; ++c) {
        bits[c / 64] |= static_cast<uint64_t>(line[c] == '1') << (c % 64);
      }
      Background packed(level);
      packed.addLine(previous);
      if (!withNoise) {
        packed.addPackedLine(line, bits);
        ASSERT_EQ(packed.period(), expected.period) << line;
        ASSERT_EQ(packed.breaks(), expected.breaks) << line;
      }
    }
  }
}

}  // namespace

}  // namespace testgen
