#include "core/row_window.h"

#include <gtest/gtest.h>

#include <string>

namespace testgen {

namespace {

// Each pass writes its row number into slot 0: after pass i, slot -a holds
// row i - a, across the wrap of the buffers.
TEST(RowWindowTest, SlotsHoldTheRowsOfEarlierPasses) {
  constexpr int kSide = 3;
  RowWindow window(kSide);
  ASSERT_TRUE(window.allocated());
  for (int i = 1; i <= 7; ++i) {
    window.clearNewest();
    window.setCell(1, static_cast<char>('0' + i));
    for (int a = 0; a < kSide && a < i; ++a) {
      EXPECT_EQ(window.slot(-a)[0], '0' + i - a) << "pass " << i << ", slot -" << a;
    }
    EXPECT_EQ(window.oldestText(), i >= kSide ? std::string(1, static_cast<char>('0' + i - 2)) : "")
        << "pass " << i;
    window.rotate();
  }
}

TEST(RowWindowTest, OldestTextEndsAtTheFirstZeroByte) {
  RowWindow window(1);
  ASSERT_TRUE(window.allocated());
  EXPECT_EQ(window.oldestText(), "");
  for (int j = 1; j <= 5; ++j) window.setCell(j, '1');
  EXPECT_EQ(window.oldestText(), "11111");
  for (int j = 1; j <= kMaxColumns; ++j) window.setCell(j, '0');
  EXPECT_EQ(window.oldestText(), std::string(kMaxColumns, '0'));
  window.clearNewest();
  EXPECT_EQ(window.oldestText(), "");
}

TEST(RowWindowTest, PastedLinesLandInEverySlot) {
  RowWindow window(3);
  ASSERT_TRUE(window.allocated());
  for (const char* row : {"1111111111", "0000000000", "2222222222"}) {
    window.rotate();
    window.clearNewest();
    for (int j = 1; j <= 10; ++j) window.setCell(j, row[j - 1]);
  }
  // Three lines laid out from the last to the first, as an upright paste
  // takes them: slot 0 gets "cc", slot -1 "bb", slot -2 "aa".
  const std::string lines = "aabbcc";
  window.pasteLines(4, lines.data() + 4, -2, 2);
  EXPECT_EQ(std::string(window.slot(0)), "2222cc2222");
  EXPECT_EQ(std::string(window.slot(-1)), "0000bb0000");
  EXPECT_EQ(std::string(window.slot(-2)), "1111aa1111");
}

}  // namespace

}  // namespace testgen
