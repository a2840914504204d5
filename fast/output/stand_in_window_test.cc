#include "fast/output/stand_in_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "testing/extension_levels.h"

namespace testgen {

namespace {

TEST(StandInWindowTest, StandInIsCopiedWhenItsSlotIsAskedFor) {
  StandInWindow window(3, StandInWindow::kernelsFor(Extensions{}));
  ASSERT_TRUE(window.allocated());
  const std::string line = "10101\r\n";
  std::memcpy(window.newest(), "00000", 5);
  window.rotate();
  window.standIn(line.data(), 5);  // the row of this pass is left to the line
  window.rotate();
  std::memcpy(window.newest(), "11111", 5);

  // The oldest row was written; the one between stands in until asked for.
  EXPECT_EQ(window.oldestStandIn(), nullptr);
  EXPECT_EQ(std::string(window.oldest(), 5), "00000");
  window.rotate();
  EXPECT_EQ(window.oldestStandIn(), line.data());
  // A paste into it finds the line's digits in the slot, and the line is
  // no longer its row.
  char* pasted = window.slot(-2);
  EXPECT_EQ(std::string(pasted, 5), "10101");
  pasted[2] = '0';
  EXPECT_EQ(window.oldestStandIn(), nullptr);
  EXPECT_EQ(std::string(window.oldest(), 5), "10001");
  EXPECT_EQ(line, "10101\r\n");
  // The buffer it stood in takes a row of its own after the window moves on.
  window.rotate();
  window.rotate();
  EXPECT_EQ(window.oldestStandIn(), nullptr);
}

TEST(StandInWindowTest, PastedLinesLandInEverySlotAndCopyAStandInFirst) {
  StandInWindow window(3, StandInWindow::kernelsFor(Extensions{}));
  ASSERT_TRUE(window.allocated());
  const std::string line = "0000000000\r\n";
  std::memcpy(window.newest(), "1111111111", 10);
  window.rotate();
  window.standIn(line.data(), 10);
  window.rotate();
  std::memcpy(window.newest(), "2222222222", 10);

  // Three lines laid out from the last to the first, as an upright paste
  // takes them: slot 0 gets "cc", slot -1 "bb", slot -2 "aa".
  const std::string lines = "aabbcc";
  window.pasteLines(4, lines.data() + 4, -2, 2);
  EXPECT_EQ(std::string(window.slot(0), 10), "2222cc2222");
  EXPECT_EQ(std::string(window.slot(-1), 10), "0000bb0000");
  EXPECT_EQ(std::string(window.slot(-2), 10), "1111aa1111");
  EXPECT_EQ(line, "0000000000\r\n");
  window.rotate();
  EXPECT_EQ(window.oldestStandIn(), nullptr);
  EXPECT_EQ(std::string(window.oldest(), 10), "0000bb0000");
}

// Lines of every length class the copies tell apart, at offsets in and
// across cache lines, with the slots wrapping round the buffers: each slot
// holds its line and nothing beside it changes.
TEST(StandInWindowTest, PastedLinesOfEveryLength) {
  constexpr int kSide = 5;
  for (const Extensions& level : forcedLevels()) {
    for (const size_t length : {1, 15, 16, 31, 32, 33, 50, 63}) {
      for (const int firstByte : {0, 7, 60, 900}) {
        SCOPED_TRACE(testing::Message()
                     << describe(level) << ", length " << length << " at " << firstByte);
        StandInWindow window(kSide, StandInWindow::kernelsFor(level));
        ASSERT_TRUE(window.allocated());
        for (int n = 0; n < 3; ++n) window.rotate();  // slot 0 in the middle of the buffers
        for (int a = 0; a < kSide; ++a) std::memset(window.slot(-a), '.', 1000);
        std::string lines;
        for (size_t n = 0; n < kSide * length; ++n) lines += static_cast<char>('a' + n % 26);
        window.pasteLines(firstByte, lines.data(), static_cast<ptrdiff_t>(length), length);
        for (int a = 0; a < kSide; ++a) {
          std::string expected(1000, '.');
          expected.replace(static_cast<size_t>(firstByte), length, lines, a * length, length);
          EXPECT_EQ(std::string(window.slot(-a), 1000), expected) << "slot -" << a;
        }
      }
    }
  }
}

// The row that a stand-in and its changes show.
std::string changedLine(const StandInWindow& window, int columns) {
  std::string row(window.oldestStandIn(), static_cast<size_t>(columns));
  for (const StandInWindow::CellChange& change : window.oldestChanges()) {
    row[static_cast<size_t>(change.column - 1)] = change.digit;
  }
  return row;
}

TEST(StandInWindowTest, SetCellKeepsAStandInWithAFewChanges) {
  const std::string line = "0101010101\r\n";
  struct Case {
    const char* name;
    std::vector<std::pair<int, char>> cells;  // set in this order
    bool standsIn;
    const char* row;
  } cases[] = {
      // Kept as the line, or the line and its changes.
      {"the line's digits", {{2, '1'}, {5, '0'}}, true, "0101010101"},
      {"changes left to right", {{1, '1'}, {4, '0'}, {7, '1'}, {10, '0'}}, true, "1100011100"},
      {"as many changes as kept",
       {{1, '1'}, {2, '0'}, {3, '1'}, {4, '0'}, {5, '1'}, {6, '0'}},
       true,
       "1010100101"},
      // Copied into the slot, then set.
      {"a change set back", {{3, '1'}, {3, '0'}}, false, "0101010101"},
      {"right to left", {{6, '0'}, {2, '0'}}, false, "0001000101"},
      {"more changes than kept",
       {{1, '1'}, {2, '0'}, {3, '1'}, {4, '0'}, {5, '1'}, {6, '0'}, {7, '1'}},
       false,
       "1010101101"},
  };
  for (const Case& c : cases) {
    StandInWindow window(2, StandInWindow::kernelsFor(Extensions{}));
    ASSERT_TRUE(window.allocated());
    std::memcpy(window.newest(), "xxxxxxxxxx", 10);  // what the buffer held before
    window.standIn(line.data(), 10);
    for (const auto& [column, digit] : c.cells) window.setCell(column, digit);
    window.rotate();
    EXPECT_EQ(window.oldestStandIn() != nullptr, c.standsIn) << c.name;
    if (window.oldestStandIn() != nullptr) {
      EXPECT_EQ(changedLine(window, 10), c.row) << c.name;
    }
    // Asked for, the slot shows the row, and the line no longer stands in.
    EXPECT_EQ(std::string(window.slot(-1), 10), c.row) << c.name;
    EXPECT_EQ(window.oldestStandIn(), nullptr) << c.name;
    EXPECT_EQ(line, "0101010101\r\n") << c.name;
  }
}

}  // namespace

}  // namespace testgen
