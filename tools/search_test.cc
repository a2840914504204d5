// The search program as its users run it: on small files whose answers the
// plain search gives, on the generated files, on broken and unreadable
// inputs, and with the options it takes.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "finder/plain_finder.h"
#include "testing/extension_levels.h"
#include "testing/program_run.h"
#include "testing/test_file.h"
#include "tools/version.h"

namespace testgen {
namespace {

// Runs the built search program as a separate process and compares its output, messages and exit
// status with what is expected. For small files, which smallFile makes from a seed, the expected
// tables are built from plainOccurrences; for the generated files they are read from stored
// tables. The SearchTest fixture writes the inputs into a temporary folder and starts the programs
// there, so that bare file names work as arguments and show up unchanged in output. The statuses
// are repeated here and not shared with the program, so changing one there makes tests fail.
constexpr int kSearched = 0;
constexpr int kSomeInvalid = 43;
constexpr int kUsageError = 2;

// A small file's content.
struct SmallFile {
  int side = 0;
  // The lines of all templates one after another, side lines each, without the empty lines that
  // part them in the file.
  std::vector<std::string> templateLines;
  std::vector<std::string> picture;

  // The file in its format: a header of rows, columns, templates and side, then each template
  // followed by an empty line, then the picture, with CR LF throughout. The picture must have a
  // line and side must not be 0. For 3 templates of side 4 and a picture of 40 by 30 the header is
  // "40 30 3 4" and the file has 11 + 3 * (4 * 6 + 2) + 40 * 32 = 1369 bytes.
  std::string bytes() const {
    std::string text = std::to_string(picture.size()) + " " + std::to_string(picture[0].size()) +
                       " " + std::to_string(templateLines.size() / side) + " " +
                       std::to_string(side) + "\r\n";
    for (size_t i = 0; i < templateLines.size(); ++i) {
      text += templateLines[i] + "\r\n";
      if ((i + 1) % side == 0) text += "\r\n";
    }
    for (const std::string& line : picture) text += line + "\r\n";
    return text;
  }
};

std::vector<std::string> randomLines(std::mt19937& random, int count, int width) {
  std::vector<std::string> lines(count, std::string(width, '0'));
  for (std::string& line : lines) {
    // One draw in four gives '0', the others '1'. The standard fixes the numbers of mt19937, so a
    // seed gives the same lines everywhere.
    for (char& digit : line) digit = static_cast<char>('0' + (random() % 4 != 0));
  }
  return lines;
}

// Templates 1 and 2 are copied into the picture, template 2 half-turned;
// template 3 equals its half-turn.
SmallFile smallFile(unsigned seed) {
  std::mt19937 random(seed);
  // Braced initializers are evaluated from left to right, so the templates are drawn before the
  // picture and a seed stands for exactly one file.
  SmallFile file{4, randomLines(random, 3 * 4, 4), randomLines(random, 40, 30)};
  for (int r = 0; r < 2; ++r) {
    file.templateLines[8 + 3 - r] =
        std::string(file.templateLines[8 + r].rbegin(), file.templateLines[8 + r].rend());
  }
  for (int r = 0; r < 4; ++r) {
    // Indices count from 0, so this copy has its top-left cell at row 6, column 8 as search prints
    // them.
    file.picture[5 + r].replace(7, 4, file.templateLines[r]);
    // A half-turn reverses the order of the lines and each line in itself: the first line of the
    // copy is the last of template 2, read backwards. The copy lies at row 21, column 1, against
    // the picture's left edge.
    const std::string& turned = file.templateLines[4 + 3 - r];
    file.picture[20 + r].replace(0, 4, std::string(turned.rbegin(), turned.rend()));
  }
  return file;
}

// What search prints for `file`, from the plain search; `name` fills the
// file column where there is one.
std::string expectedCounts(const SmallFile& file, const std::string& name = "") {
  const std::vector<Occurrence> found =
      plainOccurrences(file.templateLines, file.side, file.picture);
  std::string text;
  const std::string prefix = name.empty() ? "" : name + "\t";
  // A template that lies nowhere still gets its line, with two zeros.
  for (size_t k = 1; k <= file.templateLines.size() / file.side; ++k) {
    int counts[2] = {0, 0};
    for (const Occurrence& o : found) {
      if (o.k == static_cast<int>(k)) ++counts[o.orientation == Orientation::kUpright ? 0 : 1];
    }
    text += prefix + std::to_string(k) + "\t" + std::to_string(counts[0]) + "\t" +
            std::to_string(counts[1]) + "\n";
  }
  return text;
}

// Takes the occurrences in the order plainOccurrences gives them, so that order has to be the one
// search prints. With lastLine, leaves out those not yet complete at that picture line.
std::string expectedList(const SmallFile& file, const std::string& name = "",
                         int32_t lastLine = 1 << 30) {
  std::string text;
  const std::string prefix = name.empty() ? "" : name + "\t";
  for (const Occurrence& o : plainOccurrences(file.templateLines, file.side, file.picture)) {
    if (o.row + file.side - 1 > lastLine) continue;
    text += prefix + std::to_string(o.k) + "\t" +
            (o.orientation == Orientation::kUpright ? "upright" : "half-turned") + "\t" +
            std::to_string(o.row) + "\t" + std::to_string(o.column) + "\n";
  }
  return text;
}

constexpr std::string_view kCountsHeader = "template\tupright\thalf-turned\n";
constexpr std::string_view kListHeader = "template\torientation\trow\tcolumn\n";

class SearchTest : public testing::Test {
 protected:
  // Binary mode keeps each CR LF as given. The stream is a temporary, closed at the end of the
  // statement, so the file is complete before a program reads it. Returns the bare name, which is
  // valid in the folder where search() runs.
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_.file(name), std::ios::binary) << bytes;
    return name;
  }
  // Replaces the directory and arguments of `options`, which is why tests may pass RunOptions("");
  // environment, input and output stay as the caller set them.
  RunResult search(std::vector<std::string> arguments, RunOptions options = RunOptions("")) {
    options.directory = folder_.path();
    options.arguments = std::move(arguments);
    return runProgram(programPath("search"), options);
  }
  // Runs in the same folder as search(), so that both programs can be given the same bare name and
  // their messages can be compared.
  RunResult validate(std::vector<std::string> arguments) {
    RunOptions options(folder_.path());
    options.arguments = std::move(arguments);
    return runProgram(programPath("validate"), options);
  }

  // GoogleTest makes a new fixture for each test, so no test sees another's files.
  TemporaryDirectory folder_;
};

TEST_F(SearchTest, PrintsWhatThePlainSearchFindsOnEveryLevel) {
  const SmallFile file = smallFile(1);
  write("small", file.bytes());
  for (const Extensions& level : testedLevels()) {
    RunOptions options("");
    // The cap on vector instructions reaches the program through its environment; the expected
    // text is the same for every level.
    options.environment = {{std::string(kVectorsVariable), describe(level.vectors)}};
    const RunResult counts = search({"small"}, options);
    EXPECT_EQ(counts.exitStatus, kSearched) << counts.errors;
    EXPECT_EQ(counts.output, std::string(kCountsHeader) + expectedCounts(file));
    const RunResult list = search({"--list", "small"}, options);
    EXPECT_EQ(list.exitStatus, kSearched) << list.errors;
    EXPECT_EQ(list.output, std::string(kListHeader) + expectedList(file));
    EXPECT_EQ(list.errors, "");
  }
}

TEST_F(SearchTest, NamesTheFileOnEveryLineOfSeveralInputs) {
  const SmallFile first = smallFile(2), second = smallFile(3);
  write("first", first.bytes());
  write("second", second.bytes());
  RunOptions options("");
  // The same file serves as standard input, where its lines must show "<stdin>" and not its name.
  options.input = folder_.file("second");
  const RunResult counts = search({"first", "-"}, options);
  EXPECT_EQ(counts.exitStatus, kSearched);
  EXPECT_EQ(counts.output, "file\t" + std::string(kCountsHeader) + expectedCounts(first, "first") +
                               expectedCounts(second, "<stdin>"));
  // The names are given in reverse here: output follows the arguments, with one header for both
  // files.
  const RunResult list = search({"--list", "second", "first"});
  EXPECT_EQ(list.output, "file\t" + std::string(kListHeader) + expectedList(second, "second") +
                             expectedList(first, "first"));
  // Standard input alone, as no FILE: no file column.
  const RunResult alone = search({}, options);
  EXPECT_EQ(alone.output, std::string(kCountsHeader) + expectedCounts(second));
}

// The faults are found by the reader that validate uses, and worded alike.
TEST_F(SearchTest, ReportsABrokenFileAsValidateDoesAndPrintsNoTable) {
  const std::string good = smallFile(4).bytes();
  // The offsets follow from the layout: 17 skips the header of 11 bytes and the first template
  // line of 6, and cutting 5 takes the last three digits with their CR LF, so that the "x" stands
  // in column 28 of 30.
  const std::string broken[] = {
      good.substr(0, good.size() - 1),              // no LF after the last line
      good + "0",                                   // a byte after the end
      "40 30 3 4\r\n0120\r\n" + good.substr(17),    // a "2" in a template
      good.substr(0, good.size() - 5) + "x11\r\n",  // an "x" in the last picture line
      "40 30 0 4\r\n",                              // no templates
  };
  for (const std::string& bytes : broken) {
    write("broken", bytes);
    const RunResult searched = search({"broken"});
    const RunResult validated = validate({"broken"});
    EXPECT_EQ(searched.exitStatus, kSomeInvalid) << validated.errors;
    // Even a fault in the last picture line leaves no output, as the counts wait for the end of
    // the file.
    EXPECT_EQ(searched.output, "");
    // The texts can be equal only because a fault's message begins with the file's name and not
    // with the program's.
    EXPECT_EQ(searched.errors, validated.errors);
    EXPECT_NE(searched.errors.find("broken:"), std::string::npos);
  }
}

TEST_F(SearchTest, KeepsTheListedLinesBeforeAFault) {
  const SmallFile file = smallFile(5);
  const std::string good = file.bytes();
  write("broken", good.substr(0, good.size() - 5) + "x11\r\n");  // in picture line 40
  const RunResult list = search({"--list", "broken"});
  EXPECT_EQ(list.exitStatus, kSomeInvalid);
  EXPECT_EQ(list.output, std::string(kListHeader) + expectedList(file, "", 39));
}

TEST_F(SearchTest, SearchesTheOtherFilesPastOneThatCannotBeRead) {
  const SmallFile file = smallFile(6);
  write("small", file.bytes());
  const RunResult searched = search({"missing", "small"});
  EXPECT_EQ(searched.exitStatus, kUsageError);
  EXPECT_EQ(searched.errors, "search: missing: cannot open: No such file or directory\n");
  // The file column stands though only one file has a table, because two were named.
  EXPECT_EQ(searched.output, "file\t" + std::string(kCountsHeader) + expectedCounts(file, "small"));
}

TEST_F(SearchTest, AnswersItsOptions) {
  const RunResult help = search({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // Searching backwards from position 0 can match only at the start, so this tests the first line
  // of the text and leaves the rest free.
  EXPECT_EQ(help.output.rfind("usage: search [--list] [FILE...]\n", 0), 0u);
  const RunResult version = search({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, versionLine("search"));
  const RunResult unknown = search({"--count"});
  EXPECT_EQ(unknown.exitStatus, kUsageError);
  EXPECT_EQ(unknown.errors,
            "search: unknown option \"--count\"; \"search --help\" tells the usage\n");
  // After "--" an argument that looks like an option is a FILE.
  const RunResult file = search({"--", "--list"});
  // Had "--list" been taken as the option, search would have read standard input; the failed open
  // shows that it was taken as a path.
  EXPECT_EQ(file.exitStatus, kUsageError);
  EXPECT_EQ(file.errors, "search: --list: cannot open: No such file or directory\n");
}

TEST_F(SearchTest, FailsWhereItsOutputCannotBeWritten) {
  write("small", smallFile(7).bytes());
  RunOptions options("");
  options.output = StandardOutput::kFullDevice;
  const RunResult full = search({"--list", "small"}, options);
  // The input itself is valid, so the status comes from the output alone.
  EXPECT_EQ(full.exitStatus, kUsageError);
  EXPECT_EQ(full.errors, "search: standard output: No space left on device\n");
}

// The count tables of the whole set, as they were committed once the
// finder agreed with the plain search.
class SearchKnownAnswerTest : public testing::TestWithParam<const char*> {};

TEST_P(SearchKnownAnswerTest, CountsWhatIsKnownOfTheGeneratedFile) {
  const std::string name = std::string("control.") + GetParam();
  RunOptions options(".");
  options.arguments = {generatedFile(name)};
  const RunResult searched = runProgram(programPath("search"), options);
  EXPECT_EQ(searched.exitStatus, kSearched) << searched.errors;
  // KNOWN_DIR is a macro that has to be defined as a string literal when this is compiled. The
  // whole table is compared, header included.
  EXPECT_EQ(searched.output, readFile(std::string(KNOWN_DIR) + "/" + name + ".found"));
}

// Each number is a test of its own, so one wrong table does not hide the others. A new number
// needs both its generated file and a "control.NN.found" in KNOWN_DIR.
INSTANTIATE_TEST_SUITE_P(Tests, SearchKnownAnswerTest,
                         testing::Values("06", "07", "08", "09", "10", "11", "12", "13"));

}  // namespace
}  // namespace testgen
