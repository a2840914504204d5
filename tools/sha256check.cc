// sha256check computes and checks SHA-256 checksums as GNU sha256sum does,
// with the same output and exit statuses, but hashes the files side by side
// with OpenSSL's SHA-256. See kUsage.

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/checksum_line.h"
#include "tools/file_digests.h"
#include "tools/version.h"

namespace testgen {
namespace {

// Prints checksum lines or checks manifests, taking digests from FileDigests by index so that
// results come out in the order of the arguments or of the manifest. parseOptions either fills
// Options or answers the run itself with a status, and sha256checkMain then chooses between
// printChecksums and checkManifest. Results are written without looking at failures; closeOutput
// finds these at the end and decides the exit status, so each path that has printed results must
// return through it.
constexpr std::string_view kTool = "sha256check";
constexpr std::string_view kStandardInputPath = "-";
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
    "Exit status: 0 every file matches (or was hashed); 1 a file differs, is\n"
    "missing or cannot be read, a manifest has no checksum line, a line is\n"
    "malformed under --strict, an option is wrong, or standard output could\n"
    "not be written.\n"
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
void printError(std::string_view text) {
  std::fflush(stdout);
  const std::string line = std::string(kTool) + ": " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// The result of fwrite is not looked at here: a failure stays in the stream's error flag, which
// closeOutput checks.
void printOutput(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void printUsageError(std::string_view text) {
  printError(text);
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

// A type of its own, because the manifest's text is a string too and a variant of two strings
// could not be told apart by type.
struct ManifestFailure {
  std::string message;
};

// Reads the manifest at `path` whole.
std::variant<std::string, ManifestFailure> readManifest(const std::string& path) {
  // Opening a directory for reading can succeed on Linux; its failure then shows in the reads
  // below.
  std::FILE* file = path == kStandardInputPath ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return ManifestFailure{displayName(path) + ": " + std::strerror(errno)};
  std::string text;
  char block[1 << 16];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  // fread returns 0 at the end and on an error alike, and only the flag tells which. It has to be
  // read before fclose, after which the stream is gone.
  const bool failed = std::ferror(file) != 0;
  // Standard input was not opened here, so it is left open.
  if (file != stdin) std::fclose(file);
  if (failed) return ManifestFailure{displayName(path) + ": read error"};
  return text;
}

// One line of a manifest that matters to the check, with its number counted from 1.
struct ManifestItem {
  size_t lineNumber = 0;
  std::variant<ChecksumEntry, MalformedLine> line;
};

// Splits the text at line feeds and parses each line. One that is neither an entry nor malformed
// leaves no item but is still counted, so that the numbers in messages are those of the manifest.
// "a\nb" gives two lines, and "a\n" one, as no empty line follows a final line feed.
std::vector<ManifestItem> manifestItems(std::string_view text) {
  std::vector<ManifestItem> items;
  size_t lineNumber = 0;
  ChecksumLineParser parser;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its line feed. npos + 1 would wrap to 0 and remove nothing, and the
    // loop would never end, so that case removes all that is left.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    ChecksumLine parsed = parser.parse(line);
    if (auto* entry = std::get_if<ChecksumEntry>(&parsed)) {
      items.push_back({lineNumber, std::move(*entry)});
    } else if (std::holds_alternative<MalformedLine>(parsed)) {
      items.push_back({lineNumber, MalformedLine{}});
    }
  }
  return items;
}

// Checks the files that one manifest lists; true when all is well.
bool checkManifest(const std::string& path, const Options& options) {
  const auto manifest = readManifest(path);
  if (const auto* failure = std::get_if<ManifestFailure>(&manifest)) {
    printError(failure->message);
    return false;
  }
  const std::vector<ManifestItem> items = manifestItems(std::get<std::string>(manifest));
  // The names of the entries alone. The position of a name here is the index of its digest.
  std::vector<std::string> listed;
  for (const ManifestItem& item : items) {
    if (const auto* entry = std::get_if<ChecksumEntry>(&item.line)) listed.push_back(entry->name);
  }
  FileDigests digests(listed, digestThreads(listed.size()));

  // Also governs the summary at the end, so --status silences both, while --quiet takes away only
  // the OK lines.
  const bool printFailures = options.verbosity != Verbosity::kStatusOnly;
  const bool printMatches = printFailures && options.verbosity != Verbosity::kQuiet;
  size_t malformed = 0;
  size_t unreadable = 0;
  size_t mismatched = 0;
  // Needed beside the counters: files skipped by --ignore-missing raise none of them, and a check
  // that verified nothing must not pass.
  bool matched = false;
  // Counts entries, not items: for an entry, a malformed line and another entry, the digests taken
  // are 0 and 1.
  size_t next = 0;
  for (const ManifestItem& item : items) {
    const auto* entry = std::get_if<ChecksumEntry>(&item.line);
    if (entry == nullptr) {
      ++malformed;
      if (options.verbosity == Verbosity::kWarn) {
        printError(displayName(path) + ": " + std::to_string(item.lineNumber) +
                   ": improperly formatted SHA256 checksum line");
      }
      // Leaves `next` alone, since a malformed line has no digest.
      continue;
    }
    // Taken before any decision about the entry, so that `next` moves on even for a file that is
    // then ignored.
    const FileDigest digest = digests.take(next++);
    if (const auto* failure = std::get_if<DigestFailure>(&digest)) {
      // Only a file that does not exist is passed over; one that exists but may not be read still
      // counts as unreadable.
      if (options.ignoreMissing && failure->error == ENOENT) continue;
      ++unreadable;
      // The reason goes to standard error under --status too; only the FAILED line depends on
      // printFailures.
      printError(quotedName(entry->name) + ": " + std::strerror(failure->error));
      if (printFailures) printOutput(checkedName(entry->name) + ": FAILED open or read\n");
    } else if (std::get<Sha256>(digest) == entry->digest) {
      matched = true;
      if (printMatches) printOutput(checkedName(entry->name) + ": OK\n");
    } else {
      ++mismatched;
      if (printFailures) printOutput(checkedName(entry->name) + ": FAILED\n");
    }
  }

  // A manifest without a single entry fails with or without --strict, and this message ignores the
  // verbosity.
  if (listed.empty()) {
    printError(displayName(path) + ": no properly formatted checksum lines found");
    return false;
  }
  if (printFailures) {
    if (malformed > 0) {
      printError("WARNING: " + counted(malformed, "line is", "lines are") +
                 " improperly formatted");
    }
    if (unreadable > 0) {
      printError("WARNING: " + counted(unreadable, "listed file", "listed files") +
                 " could not be read");
    }
    if (mismatched > 0) {
      printError("WARNING: " + counted(mismatched, "computed checksum", "computed checksums") +
                 " did NOT match");
    }
    if (options.ignoreMissing && !matched) printError(displayName(path) + ": no file was verified");
  }
  // Malformed lines count only under --strict. One match and one file skipped by --ignore-missing
  // pass; if all the files were skipped, matched is still false and the check fails.
  return matched && unreadable == 0 && mismatched == 0 && !(options.strict && malformed > 0);
}

// Prints the checksum line of each file; true when every file was read.
bool printChecksums(const std::vector<std::string>& files) {
  // All files are handed over at once, and the loop then takes the digests in argument order,
  // whichever is finished first.
  FileDigests digests(files, digestThreads(files.size()));
  bool allRead = true;
  for (size_t i = 0; i < files.size(); ++i) {
    const FileDigest digest = digests.take(i);
    if (const auto* failure = std::get_if<DigestFailure>(&digest)) {
      printError(quotedName(files[i]) + ": " + std::strerror(failure->error));
      // Only remembered: the remaining files still get their lines.
      allRead = false;
    } else {
      printOutput(formatChecksumLine(std::get<Sha256>(digest), files[i]));
    }
  }
  return allRead;
}

// Ends the run with what standard output has taken: status `status` when
// everything was written, and a message otherwise.
int closeOutput(int status) {
  // The flush shows a failure of what was still buffered, the error flag one of an earlier write.
  // Both are needed, as a flush can succeed after an earlier write has failed.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    // Saved at once, since fclose may set errno itself.
    const int error = errno;
    std::fclose(stdout);
    printError(std::string("standard output: ") + std::strerror(error));
    return kFailure;
  }
  // Some file systems report a failed write only when the file is closed.
  if (std::fclose(stdout) != 0) {
    printError(std::string("standard output: ") + std::strerror(errno));
    return kFailure;
  }
  return status;
}

// A later call replaces an earlier one, which makes the last verbosity option win.
void setVerbosity(Options& options, Verbosity verbosity) {
  options.verbosity = verbosity;
  options.verbositySet = true;
}

// Reads the arguments; a usage error is printed and leaves nullopt.
std::optional<Options> parseOptions(int argc, char** argv, int& earlyStatus) {
  // earlyStatus is written on each path that returns nullopt and on no other, so the caller may
  // use it only then.
  Options options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Files and options may be mixed, as the loop goes on to the last argument. An empty argument
    // counts as a file.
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
      printOutput(kUsage);
      earlyStatus = closeOutput(kSuccess);
      return std::nullopt;
    } else if (argument == "--version") {
      printOutput(versionLine(kTool));
      earlyStatus = closeOutput(kSuccess);
      return std::nullopt;
    } else if (argument.starts_with("--")) {
      // Has to stand before the cluster branch, which would otherwise read "--x" as the letters
      // "-" and "x" and complain of the first.
      printUsageError("unrecognized option '" + std::string(argument) + "'");
      earlyStatus = kFailure;
      return std::nullopt;
    } else {
      // A cluster of short options, as in "-cw".
      for (const char letter : argument.substr(1)) {
        // Letters act one by one from the left: "-cw" sets both options, "-ch" ends with the
        // usage, and "-cx" fails at the "x".
        if (letter == 'c') {
          options.check = true;
        } else if (letter == 'w') {
          setVerbosity(options, Verbosity::kWarn);
        } else if (letter == 'h') {
          printOutput(kUsage);
          earlyStatus = closeOutput(kSuccess);
          return std::nullopt;
        } else {
          printUsageError(std::string("invalid option -- '") + letter + "'");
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
  // A closed pipe on standard output comes back as a failed write, which
  // is reported, instead of ending the process unseen.
  ::signal(SIGPIPE, SIG_IGN);
  int earlyStatus = kFailure;
  const std::optional<Options> options = parseOptions(argc, argv, earlyStatus);
  if (!options) return earlyStatus;
  std::vector<std::string> files = options->files;
  // Done for both modes: with -c, standard input is then read as the manifest.
  if (files.empty()) files.emplace_back(kStandardInputPath);

  if (!options->check) {
    // Looked at only without -c, and before any file is hashed. Nothing has gone to standard
    // output yet, so this path returns without closeOutput.
    if (const auto option = checkOnlyOption(*options)) {
      printUsageError("the " + std::string(*option) +
                      " option is meaningful only when verifying checksums");
      return kFailure;
    }
    // The arguments are evaluated first, so all lines are printed before the output is closed. A
    // failed close gives kFailure even if every file was read.
    return closeOutput(printChecksums(files) ? kSuccess : kFailure);
  }
  bool allWell = true;
  // The call stands to the left of &&, so each manifest is checked even after one has failed; the
  // other way round, the first failure would skip the rest.
  for (const std::string& manifest : files) allWell = checkManifest(manifest, *options) && allWell;
  return closeOutput(allWell ? kSuccess : kFailure);
}

}  // namespace testgen

int main(int argc, char** argv) { return testgen::sha256checkMain(argc, argv); }
