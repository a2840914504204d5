#include "tools/search_table.h"

#include <charconv>
#include <cstdint>

namespace testgen {

namespace {

constexpr std::string_view kUprightName = "upright";
constexpr std::string_view kHalfTurnedName = "half-turned";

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
    : output_(output), kind_(kind), withFile_(withFile) {}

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

void SearchTable::printOccurrences(std::span<const Occurrence> occurrences) {
  if (occurrences.empty()) return;
  printHeader();
  LineBuilder builder;
  for (const Occurrence& o : occurrences) {
    builder.append(prefix_);
    builder.append(static_cast<uint64_t>(o.k));
    builder.tab();
    builder.append(o.orientation == Orientation::kUpright ? kUprightName : kHalfTurnedName);
    builder.tab();
    builder.append(static_cast<uint64_t>(o.row));
    builder.tab();
    builder.append(static_cast<uint64_t>(o.column));
    builder.end();
  }
  output_.write(builder.line());
}

}  // namespace testgen
