// view serves the files of a test set to a browser on this machine: a page
// that lists them and shows each as a map, from the whole picture down to
// single digits, with the occurrences of its templates. See kUsage.

#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "format/format_reader.h"
#include "port/mapped_file.h"
#include "port/signals.h"
#include "tools/checksum_line.h"
#include "tools/messages.h"
#include "tools/option_value.h"
#include "tools/sha256_digest.h"
#include "tools/standard_output.h"
#include "tools/vectors_setting.h"
#include "tools/version.h"
#include "view/file_summary.h"
#include "view/served_file.h"
#include "view/server.h"

namespace testgen {
namespace {

// Startup runs in a fixed order: options, signal holding, the manifest, one reading thread per
// file, then the listening socket, which is bound only if every file passed. A step that fails
// yields an exit status: parse hands back one to end with or nothing to go on, and load puts its
// status and message in Loaded beside the place for the file. Once the threads are joined, the
// main thread alone goes through the results in command-line order, so messages keep that order
// too. The files that passed are gathered in one vector, which the server is built on.
constexpr std::string_view kTool = "view";

// Doubles as "no failure so far" in Loaded and in viewMain's running status.
constexpr int kStopped = 0;
constexpr int kInvalidInput = 43;  // as validate says of an invalid file
constexpr int kUsageError = 2;

constexpr int kDefaultPort = 8642;
// In bytes, 262144. glibc maps blocks of at least this size separately and unmaps them when freed;
// setting the threshold also stops glibc from raising it by itself.
constexpr int kLargeBuffer = 256 * 1024;
constexpr size_t kReadPiece = size_t{4} << 20;
constexpr std::string_view kLoopback = "127.0.0.1";

// The port, address and statuses are written out here by hand, so a change to the constants above
// must be made in this text as well.
constexpr std::string_view kUsage =
    "usage: view [--port N] [--bind ADDRESS] [--manifest FILE] FILE...\n"
    "\n"
    "Serves each FILE, a test file of the template-search task, to a browser:\n"
    "a page that lists the files and shows each one as a map that zooms from\n"
    "the whole picture down to single digits, with the occurrences of its\n"
    "templates outlined, a panel of the templates, the next and previous\n"
    "occurrence of one, and the cells that break the background. The first\n"
    "line on standard output is the address to open:\n"
    "  Serving 8 files at http://127.0.0.1:8642/ (Ctrl-C to stop)\n"
    "\n"
    "Each FILE is read once at start, all side by side, through the format's\n"
    "reader and the finder that search uses; then it is served from memory,\n"
    "mapped from the file, and never written. Files are named in addresses by\n"
    "their last part, which must differ from file to file. The API that the\n"
    "page uses is open to scripts; the README describes it.\n"
    "\n"
    "Exit status: 0 after Ctrl-C or SIGTERM; 43 some FILE is not a valid test\n"
    "file (with the message of validate); 2 an option is wrong, a FILE or the\n"
    "manifest cannot be read, or the address cannot be bound. Nothing is\n"
    "served unless every FILE is valid.\n"
    "\n"
    "Options:\n"
    "  --port N          the port to listen on, 8642 by default; 0 takes a free one\n"
    "  --bind ADDRESS    the address to listen on, 127.0.0.1 (this machine\n"
    "                    only) by default\n"
    "  --manifest FILE   a manifest of SHA-256 checksums, as sha256sum writes\n"
    "                    it: the page shows whether each FILE matches it\n"
    "  -h, --help        print this text and exit with status 0\n"
    "  --version         print the version and exit with status 0\n"
    "  --                take every later argument as FILE\n";

struct Options {
  int port = kDefaultPort;
  std::string address = std::string(kLoopback);
  // Having a value at all, even an empty one, is what turns on hashing and the comparison.
  std::optional<std::string> manifest;
  std::vector<std::string> files;
};

// Returns the status to exit with, or nothing when options is ready for use. Arguments are taken
// left to right and the first that ends the run wins, so "--help --bogus" prints the help. A
// repeated option overwrites the earlier value, while files add up.
std::optional<int> parse(int argc, char** argv, Options& options, CheckedStandardOutput& output) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Tested before optionsEnded, so "-" is refused even after "--"; a file of that name can be
    // given as "./-".
    if (argument == "-") {
      printError(kTool,
                 "standard input cannot be served: it is read once and not mapped; "
                 "give the file's name");
      return kUsageError;
    }
    // The empty test must come before argument[0]. Files and options may be mixed, and a second
    // "--" lands here as a file name.
    if (optionsEnded || argument.empty() || argument[0] != '-') {
      options.files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      return output.writeWhole(kUsage) ? kStopped : kUsageError;
    }
    if (argument == "--version") {
      return output.writeWhole(versionLine(kTool)) ? kStopped : kUsageError;
    }
    const OptionWithValue option = splitOption(argument);
    const std::string_view name = option.name;
    // The name is checked before a value is taken, so an unknown option is reported as unknown and
    // not as lacking a value.
    if (name != "--port" && name != "--bind" && name != "--manifest") {
      printError(kTool, "unknown option \"" + std::string(argument) +
                            "\"; \"view --help\" tells the usage");
      return kUsageError;
    }
    const std::optional<std::string_view> value = takeValue(option, argc, argv, i);
    if (!value) {
      printError(kTool, "option " + std::string(name) + " needs a value");
      return kUsageError;
    }
    if (name == "--port") {
      int port = 0;
      const char* end = value->data() + value->size();
      const auto [stop, failure] = std::from_chars(value->data(), end, port);
      // The whole value must be digits: "80x" stops before the x, "99999999999" overflows int and
      // sets failure, and "-1" parses but falls to the range test.
      if (value->empty() || failure != std::errc() || stop != end || port < 0 || port > 65535) {
        printError(kTool,
                   "--port \"" + std::string(*value) + "\": expected a number from 0 to 65535");
        return kUsageError;
      }
      options.port = port;
    } else if (name == "--bind") {
      if (value->empty()) {
        printError(kTool, "--bind needs an address, such as 127.0.0.1");
        return kUsageError;
      }
      options.address = std::string(*value);
    } else {
      options.manifest = std::string(*value);
    }
  }
  if (options.files.empty()) {
    printError(kTool, "no FILE to serve; \"view --help\" tells the usage");
    return kUsageError;
  }
  return std::nullopt;
}

// A file read at start: served, or the message and status of its failure.
struct Loaded {
  // Set only on success; viewMain tells failure by its absence.
  std::optional<ServedFile> file;
  std::string message;
  int status = kStopped;
  // Set only when a digest was asked for and the file proved valid.
  std::optional<Sha256> digest;
};

// Runs on a thread of its own for each file, so it prints nothing itself: a failure's message
// travels back in Loaded, and viewMain prints it after the join.
Loaded load(const std::string& path, bool digest, Extensions extensions) {
  Loaded loaded;
  const std::string_view name = inputName(path);
  std::variant<port::MappedFile, port::MappedFile::Failure> mapped = port::MappedFile::open(path);
  if (const port::MappedFile::Failure* failure = std::get_if<port::MappedFile::Failure>(&mapped)) {
    const ReadFailure read{failure->step == port::MappedFile::Failure::Step::kOpen
                               ? ReadFailure::Step::kOpen
                               : ReadFailure::Step::kRead,
                           failure->error};
    loaded.message = readFailureMessage(name, read);
    loaded.status = kUsageError;
    return loaded;
  }
  port::MappedFile& bytes = std::get<port::MappedFile>(mapped);
  // Declared before the reader, which is given its address, so that it is destroyed after the
  // reader.
  SummaryScan scan(extensions);
  FormatReader reader(&scan);
  // With a manifest, each piece is hashed as the reader has just read it:
  // the file is gone through once. A piece is large, so that few lines are
  // split between two of them (such a line is copied whole by the reader).
  std::optional<Sha256Stream> hash;
  if (digest) hash.emplace();
  const std::string_view all = bytes.bytes();
  // substr cuts the last piece short: 10 MiB goes through as 4, 4 and 2 MiB. An empty file skips
  // the loop and is judged by finish alone.
  for (size_t at = 0; at < all.size(); at += kReadPiece) {
    const std::string_view piece = all.substr(at, kReadPiece);
    // Stopping early leaves the hash incomplete, but on a fault the function returns before the
    // hash is finished.
    if (!reader.feed(piece)) break;
    if (hash) hash->add(piece);
  }
  if (const std::optional<Fault>& fault = reader.finish()) {
    loaded.message = faultMessage(name, *fault);
    loaded.status = kInvalidInput;
    return loaded;
  }
  if (hash) loaded.digest = hash->finish();
  // std::move is only a cast here: the mapping moves when emplace builds the ServedFile, after
  // scan.finish() has returned. The view in all must not be used past this point.
  loaded.file.emplace(std::filesystem::path(path).filename().string(), std::move(bytes),
                      scan.finish());
  return loaded;
}

// The checksums of a manifest by the names it gives, or nothing after a
// message when it cannot be read.
std::optional<std::vector<ChecksumEntry>> readManifest(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    printError(kTool, "manifest " + path + ": cannot open");
    return std::nullopt;
  }
  std::vector<ChecksumEntry> entries;
  ChecksumLineParser parser;
  std::string line;
  while (std::getline(stream, line)) {
    const ChecksumLine parsed = parser.parse(line);
    // Lines that give no entry are passed over, so a manifest without a single entry returns an
    // empty vector, not a failure.
    if (const ChecksumEntry* entry = std::get_if<ChecksumEntry>(&parsed)) {
      entries.push_back(*entry);
    }
  }
  // The loop ends the same way at end of file and on a read error; only bad() tells them apart,
  // since the fail bit is set in both cases.
  if (stream.bad()) {
    printError(kTool, "manifest " + path + ": cannot read");
    return std::nullopt;
  }
  return entries;
}

}  // namespace

int viewMain(int argc, char** argv) {
  CheckedStandardOutput output(kTool);
  Options options;
  // Tests whether there is a status, not its value: after --help it is 0 and must still end the
  // program.
  if (const std::optional<int> status = parse(argc, argv, options, output)) return *status;
  const std::optional<Extensions> extensions = extensionsOfTool(kTool);
  if (!extensions) return kUsageError;
  // The answers' large buffers go back to the system once sent, so that
  // what a burst of requests took is not kept by each thread afterwards.
  mallopt(M_MMAP_THRESHOLD, kLargeBuffer);
  // Ctrl-C and SIGTERM end the server at once: nothing it holds needs
  // saving. They are held back in every thread started from here on, and
  // waited for by a thread of their own.
  port::holdEndingSignals();

  // Read before the files, because its presence decides whether load hashes them.
  std::optional<std::vector<ChecksumEntry>> manifest;
  if (options.manifest) {
    manifest = readManifest(*options.manifest);
    if (!manifest) return kUsageError;
  }

  // Sized in advance, so each thread fills its own slot without a lock and no slot moves while
  // threads run.
  std::vector<std::optional<Loaded>> loaded(options.files.size());
  {
    // The jthread destructors join at the end of this block; without it the loop below would read
    // slots still being written.
    std::vector<std::jthread> readers;
    for (size_t i = 0; i < options.files.size(); ++i) {
      // i is captured by value because the loop changes it; what is captured by reference outlives
      // the threads.
      readers.emplace_back(
          [&, i] { loaded[i].emplace(load(options.files[i], manifest.has_value(), *extensions)); });
    }
  }
  int status = kStopped;
  std::vector<ServedFile> files;
  for (std::optional<Loaded>& read : loaded) {
    Loaded& each = *read;
    if (!each.file) {
      std::fprintf(stderr, "%s\n", each.message.c_str());
      // Status 2 outranks 43 in either order: an invalid file followed by an unreadable one gives
      // 2, and so does the reverse. The loop goes on, so that one run reports every failing file.
      if (status != kUsageError) status = each.status;
      continue;
    }
    for (const ServedFile& earlier : files) {
      // "a/x.txt" and "b/x.txt" clash, both being "x.txt". A clashing file still joins the list,
      // so a third "x.txt" is reported twice.
      if (earlier.name() == each.file->name()) {
        printError(kTool, "two files are named \"" + earlier.name() +
                              "\"; the files served must differ in their last part");
        status = kUsageError;
      }
    }
    if (manifest) {
      for (const ChecksumEntry& entry : *manifest) {
        // Only the last part of the entry's name counts: "data/x.txt" matches "x.txt". With
        // several matching entries the last one decides; with none the verdict stays as
        // constructed.
        if (std::filesystem::path(entry.name).filename() == each.file->name()) {
          each.file->manifest =
              entry.digest == *each.digest ? ManifestVerdict::kOk : ManifestVerdict::kFailed;
        }
      }
    }
    files.push_back(std::move(*each.file));
  }
  if (status != kStopped) return status;
  loaded.clear();

  ViewServer server(files);
  // The result is the port really bound, which differs from the one asked for when that was 0; the
  // line printed below uses the result.
  const std::optional<int> port = server.bind(options.address, options.port);
  if (!port) {
    printError(kTool,
               "cannot listen on " + options.address + " port " + std::to_string(options.port));
    return kUsageError;
  }
  const bool v6 = options.address.find(':') != std::string::npos;
  const std::string host = v6 ? "[" + options.address + "]" : options.address;
  std::printf("Serving %zu %s at http://%s:%d/ (Ctrl-C to stop)\n", files.size(),
              files.size() == 1 ? "file" : "files", host.c_str(), *port);
  // Into a pipe or file stdout is fully buffered, so a script waiting for the address would not
  // see it without this.
  std::fflush(stdout);

  // Captures nothing and is detached, so viewMain can return when serve fails without waiting for
  // a signal. _Exit runs no destructors or exit handlers, so nothing is torn down under threads
  // still answering; it need not flush stdio either, hence the fflush before it.
  std::thread([] {
    port::waitForEndingSignal();
    std::fflush(stdout);
    std::_Exit(kStopped);
  }).detach();
  if (!server.serve()) {
    printError(kTool, "listening on " + options.address + " failed");
    return kUsageError;
  }
  return kStopped;
}

}  // namespace testgen

int main(int argc, char** argv) { return testgen::viewMain(argc, argv); }
