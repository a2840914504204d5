#include "fast/output/ring_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "testing/program_run.h"

namespace testgen {

namespace {

using CellChange = RingLines::CellChange;

// Rows of 6 digits through a writer with blocks of 20 bytes and a ring of
// three lines: a row goes to the place of the row three before it, and the
// rows that would reach the end of a block or of the ring go in pieces.
TEST(RingLinesTest, RowsComeOutAsTheirLinesWithTheirChanges) {
  const std::string zeros = "000000\r\n";
  const std::string ones = "111111\r\n";
  struct Row {
    const std::string* line;  // null for a row of its own digits
    std::vector<CellChange> changes;
    std::string digits;  // of a row of its own; else what the row shows
  };
  // Row r lies at bytes 8r .. 8r+7 of the file and 8r mod 24 of the ring.
  const std::vector<Row> rows = {
      {&zeros, {{1, '1'}, {6, '1'}}, "100001"},  // 0: place 0, copied
      {&ones, {}, "111111"},                     // 1: place 1, copied
      {&zeros, {{3, '1'}}, "001000"},            // 2: across a block's end
      {&zeros, {{2, '1'}}, "010000"},            // 3: place 0, row 0's changes put back
      {nullptr, {}, "101010"},                   // 4: across a block's end
      {&ones, {{4, '0'}}, "111011"},             // 5: across the ring's end
      {&zeros, {}, "000000"},                    // 6: place 0, row 3's cell put back
      {&ones, {}, "111111"},                     // 7: across a block's end
      {&zeros, {{1, '1'}, {2, '1'}}, "110000"},  // 8: across the ring's end
      {&zeros, {{6, '1'}}, "000001"},            // 9: place 0, across a block's end
      {&ones, {{1, '0'}}, "011111"},             // 10: place 1 after pieces: copied
      {&ones, {{6, '0'}}, "111110"},             // 11: across the ring's end
      {&ones, {}, "111111"},                     // 12: place 0, across a block's end
      {&zeros, {}, "000000"},                    // 13: place 1 holds ones: copied
      {&ones, {}, "111111"},                     // 14: across both ends
      {&zeros, {{1, '1'}}, "100000"},            // 15: place 0 after pieces: copied
      {&ones, {}, "111111"},                     // 16: place 1 holds zeros: copied
      {&zeros, {}, "000000"},                    // 17: across a block's end
      {nullptr, {}, "101101"},                   // 18: place 0, a row of its own
      {&ones, {}, "111111"},                     // 19: across a block's end
      {&zeros, {}, "000000"},                    // 20: across the ring's end
      {&zeros, {}, "000000"},                    // 21: place 0 after a row of its own
  };
  TemporaryDirectory folder;
  const std::string path = folder.file("rows");
  FileWriter file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), "rows", 20, false, 0,
                  24);
  RingLines lines(file, 8);
  std::string expected;
  for (const Row& row : rows) {
    if (row.line == nullptr) {
      lines.appendRow(row.digits.data());
    } else {
      lines.append(row.line->data(), row.changes);
    }
    expected += row.digits + "\r\n";
  }
  file.close();
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(readFile(path), expected);
  EXPECT_EQ(zeros, "000000\r\n");
  EXPECT_EQ(ones, "111111\r\n");
}

TEST(RingLinesTest, RingIsWholePeriodsOfLinesFillingABlock) {
  for (const size_t length : {size_t{8}, size_t{1002}, size_t{60000}}) {
    const size_t ring = RingLines::ringSizeFor(length);
    EXPECT_EQ(ring % (RingLines::kLinePeriod * length), 0u) << length;
    EXPECT_GE(ring, FileWriter::kBlockSize) << length;
    EXPECT_LT(ring - RingLines::kLinePeriod * length, FileWriter::kBlockSize) << length;
  }
}

// Rows standing in with changes at the first and last columns, unchanged,
// and held in their slot, through a writer whose blocks of 20 bytes end
// inside the third and the fifth of these lines of 8 bytes, and whose ring
// holds three of them.
TEST(AppendOldestRowTest, WritesTheLineWithItsChanges) {
  TemporaryDirectory folder;
  const std::string path = folder.file("rows");
  FileWriter file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), "rows", 20, false, 0,
                  24);
  RingLines lines(file, 8);
  const std::string line = "000000\r\n";
  StandInWindow window(1, StandInWindow::kernelsFor(Extensions{}));
  ASSERT_TRUE(window.allocated());
  const auto pass = [&](std::initializer_list<std::pair<int, char>> cells) {
    window.standIn(line.data(), 6);
    for (const auto& [column, digit] : cells) window.setCell(column, digit);
    appendOldestRow(window, lines);
    window.rotate();
  };
  pass({{1, '1'}, {6, '1'}});
  pass({});
  pass({{3, '1'}, {4, '1'}});
  pass({{5, '1'}, {2, '1'}});  // right to left: the row is in its slot
  pass({{1, '1'}, {6, '1'}});
  file.close();
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(readFile(path), "100001\r\n000000\r\n001100\r\n010010\r\n100001\r\n");
  EXPECT_EQ(line, "000000\r\n");
}

}  // namespace

}  // namespace testgen
