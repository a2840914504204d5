// The lines of a checksum manifest, in the forms that GNU sha256sum writes
// and reads back:
//   HASH  NAME            the usual form; "HASH *NAME" marks binary mode
//   HASH NAME             the reversed form of BSD's sha256 -r
//   SHA256 (NAME) = HASH  the form of sha256sum --tag
// HASH is 64 hexadecimal digits of either case. A line may start with
// blanks and end with CR; an empty line or one that starts with "#" is
// skipped. A line that starts with a backslash has an escaped NAME, in which
// "\\", "\n" and "\r" stand for a backslash, a line feed and a CR.
//
// Which of the first two forms a manifest takes is settled by its first
// line in either, and the other is then malformed or read as the first, as
// sha256sum does: a name that starts with a space or "*" stays one name.

#ifndef TOOLS_CHECKSUM_LINE_H_
#define TOOLS_CHECKSUM_LINE_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "tools/sha256_digest.h"

namespace testgen {

struct ChecksumEntry {
  Sha256 digest{};
  std::string name;

  bool operator==(const ChecksumEntry&) const = default;
};

// An empty line or a comment.
struct SkippedLine {
  bool operator==(const SkippedLine&) const = default;
};

struct MalformedLine {
  bool operator==(const MalformedLine&) const = default;
};

using ChecksumLine = std::variant<ChecksumEntry, SkippedLine, MalformedLine>;

// Reads the lines of one manifest in their order.
class ChecksumLineParser {
 public:
  // Reads one line, given without its line feed.
  ChecksumLine parse(std::string_view line);

 private:
  enum class Separator { kUnsettled, kModeMark, kOneBlank };
  std::optional<std::pair<Sha256, std::string_view>> split(std::string_view line);

  Separator separator_ = Separator::kUnsettled;
};

// The line that sha256sum writes for a file, with its line feed.
std::string formatChecksumLine(const Sha256& digest, std::string_view name);

// The name as a check result shows it ("NAME: OK"): escaped, with a leading
// backslash, where it holds a line feed, and as it is otherwise.
std::string checkedName(std::string_view name);

// The name as an error message shows it: in single quotes where it holds
// anything but letters, digits and a few harmless signs.
std::string quotedName(std::string_view name);

}  // namespace testgen

#endif  // TOOLS_CHECKSUM_LINE_H_
