#include "support/row_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RowWindowTest, StandInIsCopiedWhenItsSlotIsAskedFor) {
  RowWindow window(3);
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

TEST(RowWindowTest, PastedLinesLandInEverySlotAndCopyAStandInFirst) {
  RowWindow window(3);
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

TEST(RowWindowTest, SetCellKeepsAStandInWhereItShowsTheDigit) {
  RowWindow window(2);
  ASSERT_TRUE(window.allocated());
  const std::string line = "0101010101\r\n";
  std::memcpy(window.newest(), "xxxxxxxxxx", 10);  // what the buffer held before
  window.standIn(line.data(), 5);
  window.setCell(2, '1');  // the line's digit
  window.setCell(5, '0');
  window.rotate();
  EXPECT_EQ(window.oldestStandIn(), line.data());

  window.standIn(line.data(), 5);
  window.setCell(3, '1');  // another digit: the row takes the line, then the digit
  window.setCell(5, '1');
  window.rotate();
  EXPECT_EQ(window.oldestStandIn(), nullptr);
  EXPECT_EQ(std::string(window.oldest(), 5), "01111");
}

}  // namespace
