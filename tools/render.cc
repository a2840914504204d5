// render draws a test file of the template-search task as a PNG image: the
// overview of the whole file, or a region of its picture cell by cell, with
// every occurrence of its templates marked. See kUsage.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/test_params.h"
#include "render/file_drawer.h"
#include "render/layout.h"
#include "render/png_writer.h"
#include "render/staged_file.h"
#include "tools/input_reader.h"
#include "tools/messages.h"
#include "tools/option_value.h"
#include "tools/standard_output.h"
#include "tools/tool_main.h"
#include "tools/vectors_setting.h"
#include "tools/version.h"

namespace testgen {
namespace {

constexpr std::string_view kTool = "render";

// Also the status after --help and --version, once their text is written.
constexpr int kDrawn = 0;
constexpr int kInvalidInput = 43;  // as validate says of an invalid file
constexpr int kUsageError = 2;

// The limits and exit statuses are plain text here, so a change to a constant such as
// kInvalidInput or kMaxRegionScale must be repeated in this text by hand.
constexpr std::string_view kUsage =
    "usage: render FILE [-o OUT] [--rows FIRST:LAST] [--columns FIRST:LAST] [--scale Z]\n"
    "              [--template K]\n"
    "\n"
    "Draws FILE, a test file of the template-search task, as a PNG image into\n"
    "OUT, by default FILE with \".png\" added. A FILE of \"-\" is standard input,\n"
    "and OUT must then be given. FILE is read once, and the templates are\n"
    "searched for on the way, as search finds them.\n"
    "\n"
    "The overview, unless a region is asked for: the templates in a strip\n"
    "across the top, each with its number, and the legend beside them; below\n"
    "them the whole picture scaled to fit, each pixel white where the cells it\n"
    "stands for are all zeros, black where they are all ones, and grey where\n"
    "they are both, darker the more ones; red where any of them breaks the\n"
    "repeating background of its line (a checkerboard, a field of ones), as a\n"
    "defect does; row and column numbers at the sides. --scale Z enlarges it\n"
    "Z times, as far as an image's bounds allow.\n"
    "Every occurrence is outlined, orange when upright, blue when half-turned,\n"
    "dashed in both where both lie on the same cells; the legend counts each\n"
    "template's occurrences in both, and marks with \"*\" those too many to\n"
    "outline (more than 500), which a map beside the picture shows instead.\n"
    "\n"
    "A region, with --rows or --columns: those picture lines and columns\n"
    "(numbered from 1, as search numbers them; all of them where not given)\n"
    "cell by cell, each cell a square of Z x Z pixels, ones black and zeros\n"
    "white, a cell that breaks its line's background dark or light red, with\n"
    "the occurrences that reach into it outlined on the lines between the\n"
    "cells (a dot on their middle cells when more than 400 of one template\n"
    "and orientation do); its legend counts what reaches into the region,\n"
    "and the file's beside.\n"
    "--template K outlines, strongly, template K's occurrences only.\n"
    "\n"
    "An image is at most 4000 x 4000 pixels, an overview at most 2000 high\n"
    "unless enlarged.\n"
    "It is written under a temporary name beside OUT and takes OUT's name once\n"
    "complete; when FILE is invalid or anything fails, no image is left\n"
    "behind. Where OUT is a symbolic link, the file it leads to is replaced so,\n"
    "beside it; a device or a FIFO (/dev/stdout, a named pipe) is written\n"
    "directly; a folder is refused. Nothing but a regular file is replaced.\n"
    "\n"
    "Exit status: 0 the image is written; 43 FILE is not a valid test file\n"
    "(with the message of validate); 2 an option is wrong, FILE cannot be\n"
    "read, the region does not fit or is reversed, FILE has no template K, or\n"
    "OUT cannot be written; 3 the memory that the image needs could not be\n"
    "obtained.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT      write the image to OUT\n"
    "  --rows FIRST:LAST     the picture lines of a region\n"
    "  --columns FIRST:LAST  the columns of a region\n"
    "  --scale Z             pixels per cell side in a region, 1 to 64; by\n"
    "                        default the largest up to 16 that fits; the\n"
    "                        overview enlarged Z times\n"
    "  --template K          outline template K only\n"
    "  -h, --help            print this text and exit with status 0\n"
    "  --version             print the version and exit with status 0\n"
    "  --                    take every later argument as FILE\n"
    "\n"
    "Environment: GEN_VECTORS=portable, avx2 or avx512 caps the processor's\n"
    "vector instructions, for checking and comparing; the image is the same.\n";

// Filled by parse, and complete only when parse returns nothing; after any returned status the
// fields may be half set.
struct Options {
  std::string input;
  // Empty until -o is read or parse adds ".png" to the input; renderMain dereferences it without a
  // check, relying on that.
  std::optional<std::string> output;
  // Present as soon as --rows, --columns or --scale is given. With --scale alone both spans stay
  // empty, which is how an enlarged overview is asked for.
  std::optional<RegionRequest> region;
  std::optional<int> only;  // the template that alone is outlined
};

// A whole number from 1 to `largest`, nothing else.
std::optional<int> positiveNumber(std::string_view text, int largest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and takes no plus sign, but it does read a minus, hence the lower
  // bound. Stopping before the end rejects "12x", and a number too large for int comes back as a
  // failure, not as a wrapped value.
  if (text.empty() || failure != std::errc() || stop != end || value < 1 || value > largest) {
    return std::nullopt;
  }
  return value;
}

// Reads "6650:6700" as {6650, 6700}. Both ends must be there: "5:" fails on its empty second part,
// and "1:2:3" fails because "2:3" is not a number. The order of the ends is not checked here, so
// "9:3" passes. Columns go through the same kMaxRows limit as rows.
std::optional<CellSpan> cellSpan(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<int> first = positiveNumber(text.substr(0, colon), kMaxRows);
  const std::optional<int> last = positiveNumber(text.substr(colon + 1), kMaxRows);
  if (!first || !last) return std::nullopt;
  return CellSpan{*first, *last};
}

// Reads the arguments. Returns the status to end with at once, or nothing
// when `options` are complete.
std::optional<int> parse(int argc, char** argv, Options& options, CheckedStandardOutput& output) {
  // Kept apart from options.input so that an empty argument still counts as a FILE given, and a
  // second one after it is refused.
  std::optional<std::string> input;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" is an input, not an option. The empty test has to stand before argument[0], which
    // an empty view does not have. After "--" even "-x" is taken as FILE.
    if (optionsEnded || argument == kStandardInputPath || argument.empty() || argument[0] != '-') {
      if (input) {
        printError(kTool, "more than one FILE: \"" + *input + "\" and \"" + std::string(argument) +
                              "\"; one image is drawn of one file");
        return kUsageError;
      }
      input = std::string(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Acts at once, so arguments after it are not looked at, while a mistake before it has already
    // ended the run. Text that could not be written whole turns the status into 2.
    if (argument == "-h" || argument == "--help") {
      return output.writeWhole(kUsage) ? kDrawn : kUsageError;
    }
    if (argument == "--version") {
      return output.writeWhole(versionLine(kTool)) ? kDrawn : kUsageError;
    }
    // An option with a value: "--rows 1:50", "--rows=1:50", "-o OUT".
    const OptionWithValue option = splitOption(argument);
    const std::string_view name = option.name;
    // Checked before a value is looked for, so that a mistyped option at the end of the line is
    // called unknown rather than said to need a value.
    const bool known = name == "-o" || name == "--output" || name == "--rows" ||
                       name == "--columns" || name == "--scale" || name == "--template";
    if (!known) {
      printError(kTool, "unknown option \"" + std::string(argument) +
                            "\"; \"render --help\" tells the usage");
      return kUsageError;
    }
    // May move i on to the value, which the loop then steps past. The next argument is taken
    // whatever it looks like: "-o --rows" names an OUT of "--rows". An empty value as in "--rows="
    // counts as present and is left for the checks below to refuse.
    const std::optional<std::string_view> value = takeValue(option, argc, argv, i);
    if (!value) {
      printError(kTool, "option " + std::string(name) + " needs a value");
      return kUsageError;
    }
    if (name == "-o" || name == "--output") {
      if (value->empty()) {
        printError(kTool, "option " + std::string(name) + " needs a file name");
        return kUsageError;
      }
      // A repeated option replaces the earlier value; the same holds for the others below.
      options.output = std::string(*value);
      continue;
    }
    if (name == "--template") {
      options.only = positiveNumber(*value, kMaxTemplates);
      if (!options.only) {
        printError(kTool, "--template \"" + std::string(*value) +
                              "\": expected a template's number from 1 to " +
                              std::to_string(kMaxTemplates));
        return kUsageError;
      }
      continue;
    }
    // The first region option creates the request and later ones add to it, so "--rows 1:50
    // --scale 4" fills one request in either order.
    RegionRequest& region = options.region ? *options.region : options.region.emplace();
    if (name == "--scale") {
      region.scale = positiveNumber(*value, kMaxRegionScale);
      if (!region.scale) {
        printError(kTool, "--scale \"" + std::string(*value) + "\": expected a number from 1 to " +
                              std::to_string(kMaxRegionScale));
        return kUsageError;
      }
      continue;
    }
    // Only --rows and --columns get this far. The reference lets one assignment and one check
    // serve both spans.
    std::optional<CellSpan>& span = name == "--rows" ? region.rows : region.columns;
    span = cellSpan(*value);
    if (!span) {
      printError(kTool, std::string(name) + " \"" + std::string(*value) +
                            "\": expected FIRST:LAST, two numbers from 1, such as 6650:6700");
      return kUsageError;
    }
  }
  if (!input) {
    printError(kTool, "no FILE to draw; \"render --help\" tells the usage");
    return kUsageError;
  }
  options.input = *input;
  if (!options.output) {
    // Compares the text, so a "-" given after "--" is standard input here too.
    if (options.input == kStandardInputPath) {
      printError(kTool, "standard input has no name to add \".png\" to: give OUT with -o");
      return kUsageError;
    }
    options.output = options.input + ".png";
  }
  return std::nullopt;
}

// The name of the file in the image's title: its last part.
std::string titleName(const std::string& input) {
  // Standard input is shown as messages name it; a path such as "data/control.07" gives
  // "control.07".
  if (input == kStandardInputPath) return std::string(inputName(input));
  return std::filesystem::path(input).filename().string();
}

}  // namespace

// Settles everything that can fail without the input first: the arguments, the vector extensions,
// then OUT. The input is then read once, with the drawer taking its content on the way, and the
// image is encoded and committed last. Each return before commit leaves the staged image
// uncommitted.
int renderMain(int argc, char** argv) {
  CheckedStandardOutput output(kTool);
  Options options;
  if (const std::optional<int> status = parse(argc, argv, options, output)) return *status;
  const std::string& outputPath = *options.output;
  const std::optional<Extensions> extensions = extensionsOfTool(kTool);
  if (!extensions) return kUsageError;

  // With an error code, equivalent returns false instead of throwing when a path cannot be looked
  // up, so an OUT that does not exist yet passes. It compares the files, not the spelling, and so
  // also finds FILE behind a link or as "./FILE". Standard input is left out because "-" is no
  // path here.
  std::error_code ignored;
  if (options.input != kStandardInputPath &&
      std::filesystem::equivalent(options.input, outputPath, ignored)) {
    printError(kTool, "OUT \"" + outputPath + "\" is FILE itself, which the image would replace");
    return kUsageError;
  }
  // Before the input is read: an image that cannot be written is better
  // known before a large file has been read for nothing.
  StagedFile image(outputPath);
  if (image.stream() == nullptr) {
    printError(kTool, "cannot write " + outputPath + ": " + image.error());
    return kUsageError;
  }

  const std::string_view name = inputName(options.input);
  // The drawer is the consumer of the read below, so the region and the template choice must be
  // known before the first line arrives.
  FileDrawer drawer(titleName(options.input), options.region, *extensions, options.only);
  InputReader input;
  const InputResult result = input.read(options.input, &drawer);
  // reportInput has already printed the message for a bad input, so these cases only choose the
  // status.
  switch (reportInput(kTool, name, result)) {
    case InputVerdict::kInvalid:
      return kInvalidInput;
    case InputVerdict::kUnreadable:
      return kUsageError;
    case InputVerdict::kValid:
      break;
  }
  // Asked only after a valid read, so an invalid file ends with 43 even if the request does not
  // suit it either. It must also come before finish(), whose image is wanted only when the drawer
  // has no error.
  if (!drawer.error().empty()) {
    printError(kTool, std::string(name) + ": " + drawer.error());
    return kUsageError;
  }

  // writePng returns the reason for a failure, and nothing on success.
  if (const std::optional<std::string> failure = writePng(drawer.finish(), image.stream())) {
    printError(kTool, "cannot write " + outputPath + ": " + *failure);
    return kUsageError;
  }
  // Comes after the whole PNG is written, since this is the step that gives the image OUT's name;
  // it can still fail, and is reported like a failed write.
  if (!image.commit()) {
    printError(kTool, "cannot write " + outputPath + ": " + image.error());
    return kUsageError;
  }
  // A failure to close standard output gives status 2 even though the image has been committed.
  return output.close() ? kDrawn : kUsageError;
}

}  // namespace testgen

// renderMain itself returns only 0, 2 or 43 and catches no exceptions, such as the std::bad_alloc
// that InputReader throws without its buffer; status 3 of the usage text does not come from it.
int main(int argc, char** argv) {
  return testgen::runTool(testgen::kTool, testgen::renderMain, argc, argv);
}
