/*
 * Turns one line of a checksum manifest into a digest and a name, and writes such lines and names
 * back out. Parsing strips what surrounds the line, lets split() find the digest and the raw name,
 * and undoes the escapes last, so that split() works on the text as written. The parser remembers
 * which separator the manifest uses, so one parser must see the lines of one manifest in order.
 */
#include "tools/checksum_line.h"

#include <optional>

namespace testgen {
namespace {

constexpr size_t kHexDigits = 2 * kSha256Bytes;
constexpr std::string_view kTagStart = "SHA256 (";
constexpr std::string_view kTagMiddle = ") = ";

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<Sha256> parseDigest(std::string_view text) {
  // With the length fixed at two digits a byte, the loop needs no bounds checks; "ba" gives 11 <<
  // 4 | 10 = 186.
  if (text.size() != kHexDigits) return std::nullopt;
  Sha256 digest{};
  for (size_t i = 0; i < digest.size(); ++i) {
    const std::optional<int> high = hexValue(text[2 * i]);
    const std::optional<int> low = hexValue(text[2 * i + 1]);
    if (!high || !low) return std::nullopt;
    digest[i] = static_cast<unsigned char>(*high << 4 | *low);
  }
  return digest;
}

std::optional<std::string> unescape(std::string_view text) {
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      name += text[i];
      continue;
    }
    // Steps onto the character after the backslash, so an escaped backslash is used up as a pair
    // and cannot start another escape. A backslash at the end of the name has no partner and is
    // refused.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        name += '\\';
        break;
      case 'n':
        name += '\n';
        break;
      case 'r':
        name += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return name;
}

std::string escape(std::string_view name) {
  // The leading backslash marks the whole text as escaped; it is not part of the name.
  std::string text = "\\";
  for (const char c : name) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
    }
  }
  return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The digest and the name, still escaped where the line says so, of any
// form; nullopt for none.
std::optional<std::pair<Sha256, std::string_view>> ChecksumLineParser::split(
    std::string_view line) {
  if (line.starts_with(kTagStart)) {
    // The last ") = " is the one before the digest, since a digest holds no parenthesis; the name
    // may contain others, as "a) = b" does.
    const size_t middle = line.rfind(kTagMiddle);
    if (middle == std::string_view::npos || middle < kTagStart.size()) return std::nullopt;
    const std::optional<Sha256> digest = parseDigest(line.substr(middle + kTagMiddle.size()));
    if (!digest) return std::nullopt;
    return std::pair(*digest, line.substr(kTagStart.size(), middle - kTagStart.size()));
  }
  // The least a line can be is 64 digits, a blank and one character of name.
  if (line.size() < kHexDigits + 2 || !isBlank(line[kHexDigits])) return std::nullopt;
  const std::optional<Sha256> digest = parseDigest(line.substr(0, kHexDigits));
  if (!digest) return std::nullopt;
  std::string_view name = line.substr(kHexDigits + 1);
  // A lone space or "*" after the blank is the name itself, as taking it for a mark would leave no
  // name.
  const bool marked = name.size() > 1 && (name[0] == ' ' || name[0] == '*');
  // Once kOneBlank is settled, a marked name passes both branches untouched and keeps its first
  // character. The tagged form returned earlier, so it neither depends on separator_ nor settles
  // it.
  if (!marked) {
    if (separator_ == Separator::kModeMark) return std::nullopt;
    separator_ = Separator::kOneBlank;
  } else if (separator_ != Separator::kOneBlank) {
    // A second space for text mode, "*" for binary; both read alike.
    separator_ = Separator::kModeMark;
    name.remove_prefix(1);
  }
  return std::pair(*digest, name);
}

ChecksumLine ChecksumLineParser::parse(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  // Tested before leading blanks are dropped, so an indented "#" or a line of blanks alone is
  // malformed, not skipped.
  if (line.empty() || line[0] == '#') return SkippedLine{};
  while (!line.empty() && isBlank(line[0])) line.remove_prefix(1);
  const bool escaped = line.starts_with('\\');
  if (escaped) line.remove_prefix(1);
  const auto parts = split(line);
  // Only the tagged form can get here with an empty name, from "SHA256 () = HASH".
  if (!parts || parts->second.empty()) return MalformedLine{};
  if (!escaped) return ChecksumEntry{parts->first, std::string(parts->second)};
  std::optional<std::string> name = unescape(parts->second);
  if (!name) return MalformedLine{};
  return ChecksumEntry{parts->first, std::move(*name)};
}

std::string formatChecksumLine(const Sha256& digest, std::string_view name) {
  const bool escaped = name.find_first_of("\\\n\r") != std::string_view::npos;
  // An escaped name comes with its leading backslash, which goes first.
  const std::string shown = escaped ? escape(name) : std::string(name);
  std::string line = escaped ? "\\" : "";
  line += hexDigits(digest);
  line += "  ";
  // The backslash already stands before the digest, so it is left off here.
  line += std::string_view(shown).substr(escaped ? 1 : 0);
  line += '\n';
  return line;
}

std::string checkedName(std::string_view name) {
  // Only a line feed brings on escaping, but then backslashes and CRs are escaped as well.
  return name.find('\n') == std::string_view::npos ? std::string(name) : escape(name);
}

std::string quotedName(std::string_view name) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=.,/:@%^";
  if (!name.empty() && name.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(name);
  }
  std::string text = "'";
  for (const char c : name) {
    if (c == '\'') {
      // A shell's single quotes cannot hold a single quote, so this closes them, adds an escaped
      // quote and opens them again.
      text += "'\\''";
    } else {
      text += c;
    }
  }
  return text + "'";
}

}  // namespace testgen
