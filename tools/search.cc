// search finds where the templates of test files of the template-search task
// lie in their pictures: `search [--list] [FILE...]`. See kUsage.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/extensions.h"
#include "finder/template_finder.h"
#include "format/format_consumer.h"
#include "tools/input_reader.h"
#include "tools/messages.h"
#include "tools/search_table.h"
#include "tools/standard_output.h"
#include "tools/tool_main.h"
#include "tools/vectors_setting.h"
#include "tools/version.h"

namespace testgen {
namespace {

// Parses the options, then searches the named inputs one after another and folds their statuses
// into one exit status. Each input gets its own FileSearch, which the InputReader feeds through
// the FormatConsumer callbacks: the header and template lines are stored, and the picture lines go
// to a TemplateFinder. Occurrences are printed while the input is still being read, counts only
// after its verdict is known to be valid. The SearchTable and the checked output are shared by all
// inputs, so the header line appears once and a failed write is seen by every later input.
constexpr std::string_view kTool = "search";

// The numbers do not rank the outcomes: 2 outweighs 43, so statuses are combined with worse(), not
// with a maximum.
constexpr int kSearched = 0;
constexpr int kSomeInvalid = 43;
constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: search [--list] [FILE...]\n"
    "\n"
    "Finds every place where a template of each FILE, a test file of the\n"
    "template-search task, lies in its picture: upright, or turned by 180\n"
    "degrees (half-turned). All places count, overlapping ones too, and a\n"
    "template equal to its half-turn counts in both orientations. With no\n"
    "FILE, or for a FILE of \"-\", reads standard input, which messages call\n"
    "<stdin>.\n"
    "\n"
    "Prints tab-separated lines, a header line first. By default one line a\n"
    "template, all of them in order, with how often it lies upright and\n"
    "half-turned:\n"
    "  template  upright  half-turned\n"
    "With --list one line a place, ordered by row, column, template, upright\n"
    "first; row and column (1-based, the picture's lines counted from 1) are\n"
    "those of the template's top-left cell:\n"
    "  template  orientation  row  column\n"
    "where the orientation is \"upright\" or \"half-turned\". With more than one\n"
    "FILE every line begins with a column \"file\".\n"
    "\n"
    "A FILE that breaks the format prints no table, and its first fault on\n"
    "standard error, as validate does: FILE:LINE:COLUMN: expected ..., found\n"
    "...; with --list, the lines printed before the fault stand.\n"
    "\n"
    "Exit status: 0 every file was searched; 43 some file breaks the format;\n"
    "2 a file could not be opened or read, an option is unknown, or standard\n"
    "output could not be written (2 wins over 43; the other files are still\n"
    "searched); 3 the memory that the search needs could not be obtained.\n"
    "A reader of standard output that stops early (search --list FILE | head)\n"
    "is no failure: search stops printing, reads on for its verdict and ends\n"
    "with the status of the files.\n"
    "\n"
    "Options:\n"
    "  --list      one line a place instead of one a template\n"
    "  -h, --help  print this text and exit with status 0\n"
    "  --version   print the version and exit with status 0\n"
    "  --          take every later argument as a FILE\n"
    "\n"
    "Environment: GEN_VECTORS=portable, avx2 or avx512 caps the processor's\n"
    "vector instructions that the search uses.\n";

// Takes a file's content from the format's reader: the templates, then the
// picture lines, which go to the finder as they come; with a list, what a
// line completes is printed at once.
class FileSearch : public FormatConsumer {
 public:
  FileSearch(SearchTable& table, const CheckedStandardOutput& output, Extensions extensions)
      : table_(table), output_(output), extensions_(extensions) {}

  void header(const FileHeader& header) override { header_ = header; }

  // The digits are copied because the finder that needs them is built only at the first picture
  // line. The indices are ignored, so the order of arrival alone decides which template a line
  // belongs to.
  void templateLine(int /*k*/, int /*r*/, std::string_view digits) override {
    templateLines_.emplace_back(digits);
  }

  void pictureLine(int32_t /*line*/, std::string_view digits) override {
    // Once the list cannot be written, the rest of the file is only read,
    // for its verdict.
    if (output_.failed()) return;
    // The first picture line is the earliest moment when the header and all template lines are in.
    // listAll has to be set before that line is added, or its occurrences could be missed.
    if (!finder_) {
      finder_.emplace(header_.columns, header_.side, templateLines_, extensions_);
      finder_->listAll(table_.kind() == SearchTable::Kind::kList);
    }
    table_.printOccurrences(finder_->addLine(digits));
  }

  // What a valid file prints at its end.
  void finish() {
    // In list mode the header is normally out already and printHeader does nothing; it matters for
    // a valid file without any occurrence, which still gets its header line. The same branch
    // serves a count table when no finder was built.
    if (table_.kind() == SearchTable::Kind::kCounts && finder_) {
      table_.printCounts(*finder_);
    } else {
      table_.printHeader();
    }
  }

 private:
  SearchTable& table_;
  const CheckedStandardOutput& output_;
  Extensions extensions_;
  FileHeader header_{};
  std::vector<std::string> templateLines_;
  // Empty until the first picture line is taken.
  std::optional<TemplateFinder> finder_;
};

// Searches one input and returns its status.
int searchPath(const std::string& path, InputReader& input, SearchTable& table,
               const CheckedStandardOutput& output, Extensions extensions) {
  const std::string_view name = inputName(path);
  // Must precede the read, since list lines are printed during it and carry this name.
  table.startInput(name);
  FileSearch search(table, output, extensions);
  const InputResult result = input.read(path, &search);
  switch (reportInput(kTool, name, result)) {
    case InputVerdict::kInvalid:
      return kSomeInvalid;
    case InputVerdict::kUnreadable:
      return kUsageError;
    case InputVerdict::kValid:
      break;
  }
  // Reached only for a valid input, so a broken or unreadable one never prints counts.
  search.finish();
  return kSearched;
}

// A usage error outranks an invalid file, which outranks a searched one.
int worse(int a, int b) {
  // For example, worse(43, 2) is 2 and worse(0, 43) is 43, whichever order the files come in.
  if (a == kUsageError || b == kUsageError) return kUsageError;
  if (a == kSomeInvalid || b == kSomeInvalid) return kSomeInvalid;
  return kSearched;
}

}  // namespace

int searchMain(int argc, char** argv) {
  CheckedStandardOutput output(kTool);
  std::vector<std::string> paths;
  SearchTable::Kind kind = SearchTable::Kind::kCounts;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A lone "-" and an empty argument count as paths; testing for empty first keeps argument[0]
    // meaningful. After "--", even "--list" is a path.
    if (optionsEnded || argument == kStandardInputPath || argument.empty() || argument[0] != '-') {
      paths.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--list") {
      kind = SearchTable::Kind::kList;
    } else if (argument == "-h" || argument == "--help") {
      // Returns at once, so later arguments are not examined, but an unknown option before this
      // one has already ended the run.
      return output.writeWhole(kUsage) ? 0 : kUsageError;
    } else if (argument == "--version") {
      return output.writeWhole(versionLine(kTool)) ? 0 : kUsageError;
    } else {
      printError(kTool, "unknown option \"" + argument + "\"; \"search --help\" tells the usage");
      return kUsageError;
    }
  }
  if (paths.empty()) paths.emplace_back(kStandardInputPath);
  const std::optional<Extensions> extensions = extensionsOfTool(kTool);
  if (!extensions) return kUsageError;

  InputReader input;
  // The file column depends on the number of paths given, not on distinct names: "search a a" has
  // it too.
  SearchTable table(output, kind, paths.size() > 1);
  int status = kSearched;
  for (const std::string& path : paths) {
    // The search runs whatever the status so far, so one bad file does not stop the others.
    status = worse(status, searchPath(path, input, table, output, *extensions));
  }
  // Comes after the last write, and its failure replaces even a 43.
  if (!output.close()) status = kUsageError;
  return status;
}

}  // namespace testgen

int main(int argc, char** argv) {
  return testgen::runTool(testgen::kTool, testgen::searchMain, argc, argv);
}
