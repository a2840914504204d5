// The summaries of the start, the search of a part of a file, the next
// occurrence and the region's drawing, each against the simple reference of
// the whole file read from its start: the finder listing every occurrence,
// the cells counted one by one, render's drawer fed every line.

#include "view/served_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "finder/template_finder.h"
#include "format/format_reader.h"
#include "render/background.h"
#include "render/file_drawer.h"
#include "render/region_drawing.h"
#include "view/file_summary.h"
#include "view/next_occurrence.h"
#include "view/row_search.h"

namespace testgen {

// Occurrences in the messages of failures.
void PrintTo(const Occurrence& found, std::ostream* out) {
  *out << "(" << found.k
       << (found.orientation == Orientation::kUpright ? " upright " : " half-turned ") << found.row
       << ":" << found.column << ")";
}

namespace {

// What a test file is made from. The same shape gives the same file on every run, so the seed
// named in a failure's trace is enough to make it again. The side must not exceed the rows or the
// columns, or the pasting would have no place to choose from.
struct Shape {
  int rows;
  int columns;
  int templates;
  int side;
  unsigned seed;
  // A checkerboard with a few cells flipped, instead of random digits.
  bool periodic = false;
};

// A valid file of random digits with copies of its templates pasted in,
// upright and half-turned, many of them overlapping.
std::string testFile(const Shape& shape) {
  std::mt19937 random(shape.seed);
  const auto digit = [&] { return static_cast<char>('0' + random() % 2); };
  std::vector<std::vector<std::string>> templates(static_cast<size_t>(shape.templates));
  for (auto& lines : templates) {
    for (int r = 0; r < shape.side; ++r) {
      std::string line;
      for (int c = 0; c < shape.side; ++c) line += digit();
      lines.push_back(line);
    }
  }
  std::vector<std::string> picture(static_cast<size_t>(shape.rows));
  for (int r = 0; r < shape.rows; ++r) {
    for (int c = 0; c < shape.columns; ++c) {
      // The checkerboard digit is the parity of r + c, and about one cell in a hundred is flipped
      // by the exclusive or, so that a regular background has some breaks in it.
      picture[r] +=
          shape.periodic ? static_cast<char>('0' + ((r + c) % 2 ^ (random() % 100 == 0))) : digit();
    }
  }
  // The copies together have about as many cells as the picture: 150 by 70 cells with a side of 5
  // make 420 pastes. A later copy may overwrite part of an earlier one, so the number of pastes
  // says nothing certain of the number of occurrences, and the tests take theirs from the finder.
  for (int paste = 0; paste < shape.rows * shape.columns / (shape.side * shape.side); ++paste) {
    const auto& lines = templates[random() % templates.size()];
    // The 1 added lets a copy touch the bottom edge: with 7 rows and a side of 3, the top is 0 to
    // 4.
    const int top = static_cast<int>(random() % (shape.rows - shape.side + 1));
    const int left = static_cast<int>(random() % (shape.columns - shape.side + 1));
    const bool turned = random() % 2 == 0;
    for (int r = 0; r < shape.side; ++r) {
      for (int c = 0; c < shape.side; ++c) {
        // A half turn reverses both rows and columns: with a side of 3, cell (0, 1) takes the
        // template's cell (2, 1).
        picture[top + r][left + c] =
            turned ? lines[shape.side - 1 - r][shape.side - 1 - c] : lines[r][c];
      }
    }
  }
  // The layout has to be the one from which ServedFile works out where the picture starts: CR LF
  // after every line, and an empty line after each template.
  std::string file = std::to_string(shape.rows) + " " + std::to_string(shape.columns) + " " +
                     std::to_string(shape.templates) + " " + std::to_string(shape.side) + "\r\n";
  for (const auto& lines : templates) {
    for (const std::string& line : lines) file += line + "\r\n";
    file += "\r\n";
  }
  for (const std::string& line : picture) file += line + "\r\n";
  return file;
}

// The file served as view serves it, from a temporary file.
class Served {
 public:
  explicit Served(const Shape& shape) : text_(testFile(shape)) {
    char name[] = "/tmp/served_file_test.XXXXXX";
    // Replaces the X's in `name` with a unique ending and creates the file, so the path can be
    // copied only after this call.
    const int fd = ::mkstemp(name);
    path_ = name;
    ::close(fd);
    // The stream is a temporary that is closed at the end of this statement, so all the bytes are
    // written out before the file is mapped.
    std::ofstream(path_, std::ios::binary) << text_;
    std::variant<port::MappedFile, port::MappedFile::Failure> mapped =
        port::MappedFile::open(path_);
    // Throws if the mapping failed, as the variant then holds the failure.
    port::MappedFile& bytes = std::get<port::MappedFile>(mapped);
    SummaryScan scan;
    FormatReader reader(&scan);
    reader.feed(bytes.bytes());
    // The reader must have accepted the whole file before the scan is finished, since the summary
    // is meant for a valid file.
    EXPECT_FALSE(reader.finish().has_value());
    file_.emplace("test", std::move(bytes), scan.finish());
  }
  ~Served() { std::remove(path_.c_str()); }

  const ServedFile& file() const { return *file_; }
  const std::string& text() const { return text_; }

  // Every occurrence, as the finder lists them fed the whole picture.
  std::vector<Occurrence> all() const {
    // The reference for the searches: one finder over the full width and all rows, with no spans,
    // bands or offsets that could go wrong. Its order is the one the searches are expected to
    // keep.
    const FileHeader& header = file_->header();
    TemplateFinder finder(header.columns, header.side, file_->summary().templateLines);
    finder.listAll(true);
    std::vector<Occurrence> found;
    for (int32_t row = 1; row <= header.rows; ++row) {
      for (const Occurrence& each : finder.addLine(file_->line(row))) found.push_back(each);
    }
    return found;
  }

 private:
  std::string text_;
  std::string path_;
  std::optional<ServedFile> file_;
};

// The sizes reach the edges of blocks and bands. 70 columns leave a last block of six, 64 rows
// fill one band exactly, and 7 by 9 cells are less than one block row high. The side of 1 gives
// occurrences that end in the row they start in, and 130 rows with a side of 4 leave two bands to
// be read in finish.
const Shape kShapes[] = {
    {150, 70, 3, 5, 1},  {200, 33, 4, 2, 2}, {64, 8, 1, 1, 3},
    {300, 100, 5, 9, 4}, {7, 9, 2, 3, 5},    {130, 90, 2, 4, 6, true},
};

// Recounts everything from the mapped lines and the full list of occurrences, then compares whole
// tables, so a count put at a wrong index fails as well as a wrong count.
TEST(FileSummaryTest, BlocksAndBandsAsTheCellsAndTheFinderHaveThem) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.seed);
    const Served served(shape);
    const FileSummary& summary = served.file().summary();
    ASSERT_EQ(summary.blockOnes.size(),
              static_cast<size_t>(summary.blockRows() * summary.blockColumns()));
    for (int b = 0; b < summary.blockRows(); ++b) {
      for (int c = 0; c < summary.blockColumns(); ++c) {
        int ones = 0;
        for (int row = b * kBlockSide + 1; row <= std::min(shape.rows, (b + 1) * kBlockSide);
             ++row) {
          for (int column = c * kBlockSide + 1;
               column <= std::min(shape.columns, (c + 1) * kBlockSide); ++column) {
            // Columns are 1-based as in the file, while the line is a string indexed from 0.
            ones += served.file().line(row)[column - 1] - '0';
          }
        }
        EXPECT_EQ(summary.blockOnes[b * summary.blockColumns() + c], ones) << b << " " << c;
      }
    }
    // A block counts its cells that break their line's background, as the
    // painter's recognition finds them line by line.
    std::vector<uint8_t> broken(summary.blockOnes.size(), 0);
    // Fed with the digits themselves, where the scan hands over lines already packed, so the two
    // ways in are held against each other.
    Background background(processorExtensions());
    for (int row = 1; row <= shape.rows; ++row) {
      background.addLine(served.file().line(row));
      for (int column = 1; column <= shape.columns; ++column) {
        if (background.isBreak(column)) {
          // Row 9, column 10 falls in row block 1 and column block 1, both 0-based.
          ++broken[(row - 1) / kBlockSide * summary.blockColumns() + (column - 1) / kBlockSide];
        }
      }
    }
    EXPECT_EQ(summary.blockBroken, broken);
    if (shape.periodic) {
      // At least one block must have a break, or the comparison above would hold just as well for
      // two tables of zeros.
      EXPECT_NE(std::count(broken.begin(), broken.end(), 0), std::ssize(broken));
    }
    std::vector<uint32_t> bands(summary.bandOccurrences.size(), 0);
    std::vector<OccurrenceCount> counts(static_cast<size_t>(shape.templates));
    for (const Occurrence& each : served.all()) {
      // An occurrence belongs to the band of its top row, even when its lower rows reach into the
      // next one.
      ++bands[summary.bandIndex(each.k, each.orientation, (each.row - 1) / kBandRows)];
      (each.orientation == Orientation::kUpright ? counts[each.k - 1].upright
                                                 : counts[each.k - 1].halfTurned)++;
    }
    EXPECT_EQ(summary.bandOccurrences, bands);
    for (int k = 1; k <= shape.templates; ++k) {
      EXPECT_EQ(summary.counts[k - 1].upright, counts[k - 1].upright);
      EXPECT_EQ(summary.counts[k - 1].halfTurned, counts[k - 1].halfTurned);
    }
  }
}

// Leaves one template out of each search, so that the choice of what is wanted is tested along
// with the span. With a single template nothing is wanted, and the list must be empty.
TEST(RowSearchTest, AnySpanOfRowsListsWhatTheWholeFileHasThere) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.seed);
    const Served served(shape);
    const std::vector<Occurrence> all = served.all();
    std::mt19937 random(shape.seed);
    for (int trial = 0; trial < 40; ++trial) {
      const int first = 1 + static_cast<int>(random() % shape.rows);
      // Both ends are inclusive and may be equal. A span may also start so low that no template
      // fits below it, which must give an empty list.
      const int last = first + static_cast<int>(random() % (shape.rows - first + 1));
      const int k = 1 + static_cast<int>(random() % shape.templates);
      std::vector<Occurrence> expected;
      for (const Occurrence& each : all) {
        if (each.row >= first && each.row <= last && each.k != k) expected.push_back(each);
      }
      std::vector<Occurrence> found;
      searchRows(
          served.file(), {first, last}, [k](int t, Orientation) { return t != k; },
          [&](const Occurrence& each) {
            found.push_back(each);
            return Wanting::kMore;
          });
      // Comparing the lists in full checks the order too, and that rows are counted in the file
      // and not from the start of the span.
      EXPECT_EQ(found, expected) << first << ":" << last;
    }
  }
}

TEST(RowSearchTest, AnyRegionListsWhatTheWholeFileHasThere) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.seed);
    const Served served(shape);
    const std::vector<Occurrence> all = served.all();
    // Another seed than in the test of rows, so the spans drawn are not the same ones.
    std::mt19937 random(shape.seed + 1);
    for (int trial = 0; trial < 40; ++trial) {
      const int top = 1 + static_cast<int>(random() % shape.rows);
      const int bottom = top + static_cast<int>(random() % (shape.rows - top + 1));
      // Spans of one column, of the last columns, and of the whole width too.
      const int left = trial % 5 == 0 ? 1 : 1 + static_cast<int>(random() % shape.columns);
      // Every seventh trial reaches the last column and every fifth starts at the first, so trials
      // 0 and 35 cover the whole width.
      const int right = trial % 7 == 0
                            ? shape.columns
                            : left + static_cast<int>(random() % (shape.columns - left + 1));
      std::vector<Occurrence> expected;
      for (const Occurrence& each : all) {
        if (each.row >= top && each.row <= bottom && each.column >= left && each.column <= right) {
          expected.push_back(each);
        }
      }
      std::vector<Occurrence> found;
      searchRegion(
          served.file(), {top, bottom}, {left, right}, [](int, Orientation) { return true; },
          [&](const Occurrence& each) {
            found.push_back(each);
            return Wanting::kMore;
          });
      // The finder is fed a cut of each line, so this fails if a column is not moved back by the
      // cut's start, or if an occurrence that starts in the span but ends right of it is lost.
      EXPECT_EQ(found, expected) << top << ":" << bottom << " " << left << ":" << right;
    }
  }
}

TEST(NextOccurrenceTest, StepsThroughTheOccurrencesInReadingOrderBothWays) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.seed);
    const Served served(shape);
    const std::vector<Occurrence> all = served.all();
    for (int k = 1; k <= shape.templates; ++k) {
      for (const std::optional<Orientation> orientation :
           {std::optional<Orientation>(), std::optional(Orientation::kUpright),
            std::optional(Orientation::kHalfTurned)}) {
        std::vector<Occurrence> expected;
        for (const Occurrence& each : all) {
          if (each.k == k && (!orientation || each.orientation == *orientation)) {
            expected.push_back(each);
          }
        }
        std::vector<Occurrence> walked;
        // Without a current occurrence the place lies before the first cell, so an occurrence at
        // row 1, column 1 is still returned.
        ReadingPlace place{1, 1, std::nullopt};
        // Allows one step more than expected: an occurrence too many shows up in the comparison,
        // and a search that stood still would end instead of looping for ever.
        while (walked.size() <= expected.size()) {
          const std::optional<Occurrence> next =
              nextOccurrence(served.file(), k, orientation, place, Direction::kNext);
          if (!next) break;
          walked.push_back(*next);
          // Passing the orientation on puts the place at the occurrence itself, so the next step
          // moves past it but can still return the half-turned one in the same cell.
          place = {next->row, next->column, next->orientation};
        }
        EXPECT_EQ(walked, expected);
        std::vector<Occurrence> back;
        // The latest place there is in reading order, so that everything before it can be reached
        // going back.
        place = {shape.rows, shape.columns, Orientation::kHalfTurned};
        while (back.size() <= expected.size()) {
          const std::optional<Occurrence> previous =
              nextOccurrence(served.file(), k, orientation, place, Direction::kPrevious);
          if (!previous) break;
          back.push_back(*previous);
          place = {previous->row, previous->column, previous->orientation};
        }
        // The walk back collects the last occurrence first.
        std::reverse(back.begin(), back.end());
        // The place it starts from is at the last cell's half-turned
        // occurrence, which a template of one cell may have: passed over.
        if (!expected.empty() && expected.back().row == shape.rows &&
            expected.back().column == shape.columns &&
            expected.back().orientation == Orientation::kHalfTurned) {
          // The walk forwards has been compared by now, so this affects the way back alone.
          expected.pop_back();
        }
        EXPECT_EQ(back, expected);
      }
    }
    // From a cell, the first at or after it.
    std::mt19937 random(shape.seed);
    for (int trial = 0; trial < 50; ++trial) {
      const int row = 1 + static_cast<int>(random() % shape.rows);
      const int column = 1 + static_cast<int>(random() % shape.columns);
      const int k = 1 + static_cast<int>(random() % shape.templates);
      std::optional<Occurrence> expected;
      for (const Occurrence& each : all) {
        if (each.k == k &&
            std::pair(each.row, static_cast<int>(each.column)) >= std::pair(row, column)) {
          // The list is in reading order, so the first match is the nearest. Where both
          // orientations lie in one cell it is the upright one, as in the search. If none follows,
          // both sides stay empty.
          expected = each;
          break;
        }
      }
      EXPECT_EQ(nextOccurrence(served.file(), k, std::nullopt, {row, column, std::nullopt},
                               Direction::kNext),
                expected);
    }
  }
}

// Draws each region in two ways, from the whole file streamed through the drawer and from single
// lines fetched out of the mapping, and expects the same PNG byte for byte.
TEST(RegionDrawingTest, TheBytesOfRenderFromTheLinesAtHand) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.seed);
    const Served served(shape);
    std::mt19937 random(shape.seed);
    for (int trial = 0; trial < 8; ++trial) {
      RegionRequest region;
      const int top = 1 + static_cast<int>(random() % shape.rows);
      const int left = 1 + static_cast<int>(random() % shape.columns);
      region.rows = CellSpan{top, top + static_cast<int>(random() % (shape.rows - top + 1))};
      region.columns =
          CellSpan{left, left + static_cast<int>(random() % (shape.columns - left + 1))};
      // The odd trials leave the scale as the request has it by default.
      if (trial % 2 == 0) region.scale = 1 + static_cast<int>(random() % 20);
      // As render draws it: the whole file streamed through its drawer.
      FileDrawer drawer("test", region);
      FormatReader reader(&drawer);
      reader.feed(served.text());
      // The file itself must be read without an error even when the drawer refuses the region, so
      // the two outcomes are checked apart.
      ASSERT_FALSE(reader.finish().has_value());
      const FileAtHand atHand{served.file().header(), served.file().summary().templateLines,
                              [&](int32_t row) { return served.file().line(row); },
                              served.file().summary().counts};
      auto drawn = drawRegionPng(atHand, "test", region);
      // A region that the drawer refuses must be refused here as well, and there are then no bytes
      // to compare.
      if (!drawer.error().empty()) {
        EXPECT_TRUE(std::holds_alternative<RegionRefused>(drawn));
        continue;
      }
      auto expected = pngBytes(drawer.finish());
      ASSERT_TRUE(std::holds_alternative<std::string>(drawn));
      EXPECT_EQ(std::get<std::string>(drawn), std::get<std::string>(expected));
    }
  }
}

}  // namespace
}  // namespace testgen
