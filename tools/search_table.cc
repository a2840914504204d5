#include "tools/search_table.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/test_params.h"

namespace testgen {

namespace {

constexpr std::string_view kUprightName = "upright";
constexpr std::string_view kHalfTurnedName = "half-turned";

// The bytes of occurrence lines built before they are written.
constexpr size_t kLinesBlock = size_t{1} << 16;

// The text of some lines, built in one string and written at once.
class LineBuilder {
 public:
  void append(std::string_view text) { line_.append(text); }
  void append(uint64_t number) {
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
    line_.append(digits, end);
  }
  void tab() { line_.push_back('\t'); }
  void end() { line_.push_back('\n'); }
  std::string& line() { return line_; }

 private:
  std::string line_;
};

}  // namespace

SearchTable::SearchTable(CheckedStandardOutput& output, Kind kind, bool withFile)
    : output_(output), kind_(kind), withFile_(withFile) {
  for (int k = 1; k <= kMaxTemplates; ++k) {
    for (const std::string_view name : {kUprightName, kHalfTurnedName}) {
      patternTexts_.push_back(std::to_string(k) + "\t" + std::string(name) + "\t");
    }
  }
  for (int column = 0; column <= kMaxColumns; ++column) {
    columnTexts_.push_back(std::to_string(column) + "\n");
  }
}

void SearchTable::startInput(std::string_view name) {
  if (!withFile_) return;
  prefix_ = std::string(name) + "\t";
}

void SearchTable::printHeader() {
  if (headerPrinted_) return;
  headerPrinted_ = true;
  const std::string_view file = withFile_ ? "file\t" : "";
  output_.write(file);
  output_.write(kind_ == Kind::kCounts ? "template\tupright\thalf-turned\n"
                                       : "template\torientation\trow\tcolumn\n");
}

void SearchTable::printCounts(const TemplateFinder& finder) {
  printHeader();
  LineBuilder builder;
  for (int k = 1; k <= finder.templates(); ++k) {
    builder.line().clear();
    builder.append(prefix_);
    builder.append(static_cast<uint64_t>(k));
    builder.tab();
    builder.append(finder.count(k, Orientation::kUpright));
    builder.tab();
    builder.append(finder.count(k, Orientation::kHalfTurned));
    builder.end();
    output_.write(builder.line());
  }
}

// Tens of millions of lines: each is built in place, from pieces made once
// (the row's is made when the row changes), into a buffer written whenever
// a line may no longer fit.
void SearchTable::printOccurrences(std::span<const Occurrence> occurrences) {
  if (occurrences.empty()) return;
  printHeader();
  // The longest line: the file column, a template and the longer name with
  // their tabs, a row and its tab, a column and its line feed.
  const size_t longest = prefix_.size() + patternTexts_.back().size() + 12 + 5;
  lines_.resize(std::max(lines_.size(), std::max(longest, kLinesBlock)));
  char* const begin = lines_.data();
  char* const end = begin + lines_.size();
  char* at = begin;
  const auto append = [&at](std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  int32_t row = -1;
  char rowText[12];
  size_t rowLength = 0;
  for (const Occurrence& o : occurrences) {
    if (static_cast<size_t>(end - at) < longest) {
      output_.write(std::string_view(begin, static_cast<size_t>(at - begin)));
      at = begin;
    }
    if (o.row != row) {
      row = o.row;
      char* const rowEnd = std::to_chars(rowText, rowText + sizeof(rowText) - 1, row).ptr;
      *rowEnd = '\t';
      rowLength = static_cast<size_t>(rowEnd + 1 - rowText);
    }
    append(prefix_);
    append(patternTexts_[2 * (o.k - 1) + (o.orientation == Orientation::kUpright ? 0 : 1)]);
    append(std::string_view(rowText, rowLength));
    append(columnTexts_[o.column]);
  }
  output_.write(std::string_view(begin, static_cast<size_t>(at - begin)));
}

}  // namespace testgen
