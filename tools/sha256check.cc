// sha256check computes and checks SHA-256 checksums as GNU sha256sum does,
// with the same output and exit statuses, but hashes the files side by side
// with OpenSSL's SHA-256. See kUsage.

#include <errno.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/checksum_line.h"
#include "tools/file_digests.h"
#include "tools/messages.h"
#include "tools/standard_output.h"
#include "tools/tool_main.h"
#include "tools/version.h"

namespace testgen {
namespace {

constexpr std::string_view kTool = "sha256check";
constexpr int kSuccess = 0;
constexpr int kFailure = 1;

constexpr std::string_view kUsage =
    "usage: sha256check [OPTION]... [FILE]...\n"
    "       sha256check -c [OPTION]... [MANIFEST]...\n"
    "\n"
    "Prints the SHA-256 of each FILE as GNU sha256sum does (\"HASH  FILE\"),\n"
    "or, with -c, checks the files that each MANIFEST lists in that form and\n"
    "prints \"FILE: OK\", \"FILE: FAILED\" or \"FILE: FAILED open or read\" for\n"
    "each, in the order of the manifest. The files are read side by side, one\n"
    "a processor. With no FILE or MANIFEST, or for \"-\", reads standard input.\n"
    "\n"
    "A manifest is read line by line, in memory that does not grow with it; a\n"
    "line longer than 65536 bytes, which names no file the system could open,\n"
    "is an improperly formatted one.\n"
    "\n"
    "Exit status: 0 every file matches (or was hashed); 1 a file differs, is\n"
    "missing or cannot be read, a manifest has no checksum line, a line is\n"
    "malformed under --strict, an option is wrong, or standard output could\n"
    "not be written; 3 the memory that the check needs could not be obtained.\n"
    "A reader of standard output that stops early (sha256check ... | head) is\n"
    "no failure: the check goes on and ends with its own status.\n"
    "\n"
    "Options:\n"
    "  -c, --check       check the files that the manifests list\n"
    "  --ignore-missing  with -c: say nothing of a listed file that does not exist\n"
    "  --quiet           with -c: print no OK lines\n"
    "  --status          with -c: print nothing; the exit status tells\n"
    "  --strict          with -c: fail on a malformed line of a manifest\n"
    "  -w, --warn        with -c: name each malformed line of a manifest\n"
    "  -h, --help        print this text and exit with status 0\n"
    "  --version         print the version and exit with status 0\n"
    "  --                take every later argument as a FILE\n";

// What a check prints besides the failures: the last of --quiet, --status
// and --warn decides, as in sha256sum.
enum class Verbosity {
  kNormal,      // "FILE: OK" lines, a summary of what went wrong
  kQuiet,       // no OK lines
  kStatusOnly,  // nothing on standard output, no summary
  kWarn,        // besides the normal output, each malformed line
};

struct Options {
  bool check = false;
  bool strict = false;
  bool ignoreMissing = false;
  Verbosity verbosity = Verbosity::kNormal;
  // Set together with verbosity by setVerbosity, so that checkOnlyOption can tell a given option
  // from the default.
  bool verbositySet = false;
  // In the order given. Empty stands for standard input, which sha256checkMain fills in.
  std::vector<std::string> files;
};

// Standard output is flushed before every message, so that on a terminal
// results and messages stand in the order they happened.
void printError(CheckedStandardOutput& output, std::string_view text) {
  output.flush();
  testgen::printError(kTool, text);
}

void printUsageError(CheckedStandardOutput& output, std::string_view text) {
  printError(output, text);
  std::fputs("Try 'sha256check --help' for more information.\n", stderr);
}

// Names a manifest in messages, where "-" would tell the user little.
std::string displayName(std::string_view path) {
  return path == kStandardInputPath ? quotedName("standard input") : quotedName(path);
}

// "1 line is" and "2 lines are", for the summary.
std::string counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The longest manifest line that is read as one: far longer than any line
// that names a file the system could open (a path of PATH_MAX bytes,
// escaped or in the tagged form). A longer line is an improperly formatted
// one, read to its end but not kept.
constexpr size_t kLongestLine = size_t{1} << 16;

// The lines read ahead of the one whose result is printed next, a few a
// thread, so that the threads stay busy with the files those lines list.
constexpr unsigned kLinesAheadPerThread = 4;

// The lines of one manifest, one at a time, in memory that does not grow
// with the manifest.
class ManifestLines {
 public:
  explicit ManifestLines(std::FILE* file) : file_(file), block_(new char[kBlockSize]) {}

  // The next line, without its line feed, in `line`; a line too long to be
  // one leaves it empty and sets `tooLong`. False at the end of the file or
  // at a read error (then failed()).
  bool next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
      if (at_ == end_) {
        end_ = std::fread(block_.get(), 1, kBlockSize, file_);
        at_ = 0;
        if (end_ == 0) return any;
      }
      any = true;
      const char* start = block_.get() + at_;
      const char* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - at_));
      const size_t length = feed == nullptr ? end_ - at_ : static_cast<size_t>(feed - start);
      if (!tooLong && line.size() + length <= kLongestLine) {
        line.append(start, length);
      } else if (!tooLong) {
        tooLong = true;
        line.clear();
        line.shrink_to_fit();
      }
      at_ += length;
      if (feed != nullptr) {
        ++at_;
        return true;
      }
    }
  }

  bool failed() const { return std::ferror(file_) != 0; }

 private:
  static constexpr size_t kBlockSize = size_t{1} << 16;

  std::FILE* file_;
  std::unique_ptr<char[]> block_;
  size_t at_ = 0;
  size_t end_ = 0;
};

// A line of the manifest waiting for its file's result, or a malformed one
// waiting for the results before it.
struct ManifestItem {
  size_t lineNumber = 0;
  std::optional<std::string> name;  // none for a malformed line
  Sha256 digest{};
};

// What a check has found so far, and prints as it goes.
class ManifestCheck {
 public:
  ManifestCheck(const std::string& path, const Options& options, CheckedStandardOutput& output)
      : path_(path), options_(options), output_(output) {}

  // Prints the result of the oldest item, waiting for its file's digest.
  void finishOldest(FileDigests& digests) {
    const ManifestItem item = std::move(items_.front());
    items_.pop_front();
    if (!item.name) {
      ++malformed_;
      if (options_.verbosity == Verbosity::kWarn) {
        printError(output_, displayName(path_) + ": " + std::to_string(item.lineNumber) +
                                ": improperly formatted SHA256 checksum line");
      }
      return;
    }
    const FileDigest digest = digests.take();
    const bool printFailures = options_.verbosity != Verbosity::kStatusOnly;
    const bool printMatches = printFailures && options_.verbosity != Verbosity::kQuiet;
    if (const auto* failure = std::get_if<DigestFailure>(&digest)) {
      if (options_.ignoreMissing && failure->error == ENOENT) return;
      ++unreadable_;
      printError(output_, quotedName(*item.name) + ": " + std::strerror(failure->error));
      if (printFailures) output_.write(checkedName(*item.name) + ": FAILED open or read\n");
    } else if (std::get<Sha256>(digest) == item.digest) {
      matched_ = true;
      if (printMatches) output_.write(checkedName(*item.name) + ": OK\n");
    } else {
      ++mismatched_;
      if (printFailures) output_.write(checkedName(*item.name) + ": FAILED\n");
    }
  }

  std::deque<ManifestItem>& items() { return items_; }
  void listed() { listed_ = true; }

  // The summary of the check; true when all is well.
  bool summary() {
    if (!listed_) {
      printError(output_, displayName(path_) + ": no properly formatted checksum lines found");
      return false;
    }
    if (options_.verbosity != Verbosity::kStatusOnly) {
      if (malformed_ > 0) {
        printError(output_, "WARNING: " + counted(malformed_, "line is", "lines are") +
                                " improperly formatted");
      }
      if (unreadable_ > 0) {
        printError(output_, "WARNING: " + counted(unreadable_, "listed file", "listed files") +
                                " could not be read");
      }
      if (mismatched_ > 0) {
        printError(output_, "WARNING: " +
                                counted(mismatched_, "computed checksum", "computed checksums") +
                                " did NOT match");
      }
      if (options_.ignoreMissing && !matched_) {
        printError(output_, displayName(path_) + ": no file was verified");
      }
    }
    return matched_ && unreadable_ == 0 && mismatched_ == 0 &&
           !(options_.strict && malformed_ > 0);
  }

 private:
  const std::string& path_;
  const Options& options_;
  CheckedStandardOutput& output_;
  std::deque<ManifestItem> items_;  // read and not yet printed, in their order
  bool listed_ = false;             // whether any line listed a file
  size_t malformed_ = 0;
  size_t unreadable_ = 0;
  size_t mismatched_ = 0;
  bool matched_ = false;
};

// Checks the files that one manifest lists, printing each result as soon as
// it and those before it are there; true when all is well.
bool checkManifest(const std::string& path, const Options& options,
                   CheckedStandardOutput& output) {
  std::FILE* file = path == kStandardInputPath ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    printError(output, displayName(path) + ": " + std::strerror(errno));
    return false;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(
      file, file == stdin ? [](std::FILE*) { return 0; } : std::fclose);
  const unsigned threads = digestThreads();
  const size_t linesAhead = size_t{threads} * kLinesAheadPerThread;
  FileDigests digests(threads);
  ManifestCheck check(path, options, output);
  ManifestLines lines(file);
  ChecksumLineParser parser;
  std::string line;
  bool tooLong = false;
  size_t lineNumber = 0;
  while (lines.next(line, tooLong)) {
    ++lineNumber;
    ChecksumLine parsed = tooLong ? ChecksumLine(MalformedLine{}) : parser.parse(line);
    if (auto* entry = std::get_if<ChecksumEntry>(&parsed)) {
      check.listed();
      digests.add(entry->name);
      check.items().push_back({lineNumber, std::move(entry->name), entry->digest});
    } else if (std::holds_alternative<MalformedLine>(parsed)) {
      check.items().push_back({lineNumber, std::nullopt, {}});
    }
    // The items held are bounded, malformed lines among them, so that the
    // memory stays the same however long the manifest.
    while (!check.items().empty() &&
           (!check.items().front().name || check.items().size() > linesAhead)) {
      check.finishOldest(digests);
    }
  }
  if (lines.failed()) {
    // A manifest that cannot be read to its end fails the check, as in
    // sha256sum; the lines read before the failure are checked and printed.
    while (!check.items().empty()) check.finishOldest(digests);
    printError(output, displayName(path) + ": read error");
    return false;
  }
  while (!check.items().empty()) check.finishOldest(digests);
  return check.summary();
}

// Prints the checksum line of each file; true when every file was read.
bool printChecksums(const std::vector<std::string>& files, CheckedStandardOutput& output) {
  FileDigests digests(std::min<size_t>(digestThreads(), files.size()));
  for (const std::string& file : files) digests.add(file);
  bool allRead = true;
  for (const std::string& file : files) {
    const FileDigest digest = digests.take();
    if (const auto* failure = std::get_if<DigestFailure>(&digest)) {
      printError(output, quotedName(file) + ": " + std::strerror(failure->error));
      allRead = false;
    } else {
      output.write(formatChecksumLine(std::get<Sha256>(digest), file));
    }
  }
  return allRead;
}

// Ends the run with what standard output has taken: status `status` when
// everything was written, and a message otherwise.
int closeOutput(CheckedStandardOutput& output, int status) {
  return output.close() ? status : kFailure;
}

// A later call replaces an earlier one, which makes the last verbosity option win.
void setVerbosity(Options& options, Verbosity verbosity) {
  options.verbosity = verbosity;
  options.verbositySet = true;
}

// Reads the arguments; a usage error is printed and leaves nullopt.
std::optional<Options> parseOptions(int argc, char** argv, int& earlyStatus,
                                    CheckedStandardOutput& output) {
  Options options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || argument == kStandardInputPath || !argument.starts_with('-')) {
      options.files.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--check") {
      options.check = true;
    } else if (argument == "--strict") {
      options.strict = true;
    } else if (argument == "--ignore-missing") {
      options.ignoreMissing = true;
    } else if (argument == "--quiet") {
      setVerbosity(options, Verbosity::kQuiet);
    } else if (argument == "--status") {
      setVerbosity(options, Verbosity::kStatusOnly);
    } else if (argument == "--warn") {
      setVerbosity(options, Verbosity::kWarn);
    } else if (argument == "--help") {
      output.write(kUsage);
      earlyStatus = closeOutput(output, kSuccess);
      return std::nullopt;
    } else if (argument == "--version") {
      output.write(versionLine(kTool));
      earlyStatus = closeOutput(output, kSuccess);
      return std::nullopt;
    } else if (argument.starts_with("--")) {
      printUsageError(output, "unrecognized option '" + std::string(argument) + "'");
      earlyStatus = kFailure;
      return std::nullopt;
    } else {
      // A cluster of short options, as in "-cw".
      for (const char letter : argument.substr(1)) {
        if (letter == 'c') {
          options.check = true;
        } else if (letter == 'w') {
          setVerbosity(options, Verbosity::kWarn);
        } else if (letter == 'h') {
          output.write(kUsage);
          earlyStatus = closeOutput(output, kSuccess);
          return std::nullopt;
        } else {
          printUsageError(output, std::string("invalid option -- '") + letter + "'");
          earlyStatus = kFailure;
          return std::nullopt;
        }
      }
    }
  }
  return options;
}

// The first option given that only a check can use, for the usage error.
std::optional<std::string_view> checkOnlyOption(const Options& options) {
  // Asks in a fixed order, not in that of the arguments: for "--strict --quiet" the answer is
  // "--quiet". The short "-w" is answered with its long name.
  if (options.ignoreMissing) return "--ignore-missing";
  if (options.verbositySet) {
    switch (options.verbosity) {
      case Verbosity::kStatusOnly:
        return "--status";
      case Verbosity::kWarn:
        return "--warn";
      case Verbosity::kQuiet:
        return "--quiet";
      // Not met when verbositySet is true, as setVerbosity is never called with kNormal; it
      // completes the switch.
      case Verbosity::kNormal:
        break;
    }
  }
  if (options.strict) return "--strict";
  return std::nullopt;
}

}  // namespace

int sha256checkMain(int argc, char** argv) {
  CheckedStandardOutput output(kTool);
  int earlyStatus = kFailure;
  const std::optional<Options> options = parseOptions(argc, argv, earlyStatus, output);
  if (!options) return earlyStatus;
  std::vector<std::string> files = options->files;
  if (files.empty()) files.emplace_back(kStandardInputPath);

  if (!options->check) {
    if (const auto option = checkOnlyOption(*options)) {
      printUsageError(output, "the " + std::string(*option) +
                      " option is meaningful only when verifying checksums");
      return kFailure;
    }
    return closeOutput(output, printChecksums(files, output) ? kSuccess : kFailure);
  }
  bool allWell = true;
  for (const std::string& manifest : files) {
    allWell = checkManifest(manifest, *options, output) && allWell;
  }
  return closeOutput(output, allWell ? kSuccess : kFailure);
}

}  // namespace testgen

int main(int argc, char** argv) {
  // The threads that hash share the one arena of the C library's allocator,
  // which takes memory for a few contexts only; an arena of each thread's own
  // would reserve its own large share of the address space, and fail a
  // check that the memory at hand holds many times over.
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 1);
#endif
  return testgen::runTool(testgen::kTool, testgen::sha256checkMain, argc, argv);
}
