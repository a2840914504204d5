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

}  // namespace
