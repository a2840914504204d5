// The tab-separated lines that search prints, its header line first:
//   counts:  template  upright  half-turned     one line a template
//   list:    template  orientation  row  column one line an occurrence
// With more than one input every line begins with a column "file", the
// input's name.

#ifndef TOOLS_SEARCH_TABLE_H_
#define TOOLS_SEARCH_TABLE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "finder/template_finder.h"
#include "tools/standard_output.h"

namespace testgen {

class SearchTable {
 public:
  enum class Kind { kCounts, kList };

  // `output` must outlive the table.
  SearchTable(CheckedStandardOutput& output, Kind kind, bool withFile);

  Kind kind() const { return kind_; }

  // The name that the lines of the next input show in their file column.
  void startInput(std::string_view name);

  // The header line, unless it is printed already. Every other call prints
  // it first.
  void printHeader();
  // One line a template of `finder`, all of them in order.
  void printCounts(const TemplateFinder& finder);
  void printOccurrences(std::span<const Occurrence> occurrences);

 private:
  CheckedStandardOutput& output_;
  Kind kind_;
  bool withFile_;
  bool headerPrinted_ = false;
  std::string prefix_;       // the file column and its tab, or nothing
  std::vector<char> lines_;  // lines of occurrences, built in place
  // The pieces of an occurrence line made once: "k<TAB>orientation<TAB>"
  // by pattern, as the finder numbers them, and "column<LF>" by column.
  std::vector<std::string> patternTexts_;
  std::vector<std::string> columnTexts_;
};

}  // namespace testgen

#endif  // TOOLS_SEARCH_TABLE_H_
