// The lines of a manifest in every form that sha256sum writes or reads, and
// the lines it refuses; the names as results and messages show them.

#include "tools/checksum_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace testgen {
namespace {

// The well-known SHA-256 test value for the three bytes "abc", written out so that the tests do
// not rely on hexDigits() for it.
constexpr std::string_view kAbcHex =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// What parse() should return for a good line: each test line carries the digest of "abc", so only
// the name varies.
ChecksumLine entry(std::string name) { return ChecksumEntry{bytesSha256("abc"), std::move(name)}; }

// Makes a std::string, which the cases can extend with +, as a string_view cannot be.
std::string hex(std::string_view digits) { return std::string(digits); }

// The parts one after the other, built from the front.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

TEST(ChecksumLineTest, Forms) {
  const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  struct Case {
    std::string line;
    ChecksumLine expected;
  };
  // Some cases turn on a single character. With three spaces after the digest, the first
  // separates, the second is the mark and the third begins the name; with just two and nothing
  // after them, the second is the name. The line of 63 digits has a blank where one is expected,
  // but its digest then takes in a space and fails; with 65 digits, a digit stands where the blank
  // should be.
  const Case cases[] = {
      {hex(kAbcHex) + "  control.12", entry("control.12")},
      {hex(kAbcHex) + " *control.12", entry("control.12")},
      {hex(kAbcHex) + " control.12", entry("control.12")},
      {hex(kAbcHex) + "\tcontrol.12", entry("control.12")},
      {hex(kAbcHex) + "  control.12\r", entry("control.12")},
      {joined({"  ", hex(kAbcHex) + "  control.12"}), entry("control.12")},
      {upper + "  control.12", entry("control.12")},
      {hex(kAbcHex) + "   spaced name ", entry(" spaced name ")},
      {hex(kAbcHex) + " *", entry("*")},
      {joined({"SHA256 (control.12) = ", hex(kAbcHex)}), entry("control.12")},
      {joined({"SHA256 (a) = b) = ", hex(kAbcHex)}), entry("a) = b")},
      {joined({"\\", hex(kAbcHex) + "  a\\\\b\\nc\\rd"}), entry("a\\b\nc\rd")},
      {"", SkippedLine{}},
      {"\r", SkippedLine{}},
      {"# a comment", SkippedLine{}},
      {"  # not a comment once indented", MalformedLine{}},
      {"   ", MalformedLine{}},
      {hex(kAbcHex), MalformedLine{}},
      {hex(kAbcHex) + " ", MalformedLine{}},
      {hex(kAbcHex) + "  ", entry(" ")},
      {hex(kAbcHex).substr(1) + "  control.12", MalformedLine{}},
      {hex(kAbcHex) + "0  control.12", MalformedLine{}},
      {joined({"g", hex(kAbcHex).substr(1) + "  control.12"}), MalformedLine{}},
      {"MD5 (a) = 900150983cd24fb0d6963f7d28e17f72", MalformedLine{}},
      {joined({"SHA256 () = ", hex(kAbcHex)}), MalformedLine{}},
      {joined({"\\", hex(kAbcHex) + "  a\\"}), MalformedLine{}},
      {joined({"\\", hex(kAbcHex) + "  a\\tb"}), MalformedLine{}},
  };
  // A new parser for each case keeps the separator unsettled, so the cases do not depend on their
  // order.
  for (const Case& c : cases) EXPECT_EQ(ChecksumLineParser().parse(c.line), c.expected) << c.line;
}

// The first line in the form of two blanks or of one settles it for the
// lines after it.
TEST(ChecksumLineTest, FirstLineSettlesTheSeparator) {
  ChecksumLineParser twoBlanks;
  // A skipped line settles nothing; the "*" line after it does.
  EXPECT_EQ(twoBlanks.parse("# any comment"), ChecksumLine(SkippedLine{}));
  EXPECT_EQ(twoBlanks.parse(hex(kAbcHex) + " *a"), entry("a"));
  // One blank and no mark is malformed once marks are in use, though the same line is good as a
  // first line.
  EXPECT_EQ(twoBlanks.parse(hex(kAbcHex) + " a"), ChecksumLine(MalformedLine{}));
  EXPECT_EQ(twoBlanks.parse(hex(kAbcHex) + "  a"), entry("a"));
  // The tagged form is read whatever has been settled.
  EXPECT_EQ(twoBlanks.parse(joined({"SHA256 (b) = ", hex(kAbcHex)})), entry("b"));

  ChecksumLineParser oneBlank;
  EXPECT_EQ(oneBlank.parse(hex(kAbcHex) + " a"), entry("a"));
  // After a line with one blank, a second space or a "*" belongs to the name.
  EXPECT_EQ(oneBlank.parse(hex(kAbcHex) + "  a"), entry(" a"));
  EXPECT_EQ(oneBlank.parse(hex(kAbcHex) + " *a"), entry("*a"));
}

// What sha256sum writes, read back as it was.
TEST(ChecksumLineTest, WrittenLinesReadBack) {
  // The names cover a plain one, one with a space, and each of the three characters that need
  // escaping.
  for (const std::string name : {"control.12", "a b", "back\\slash", "line\nfeed", "c\rr"}) {
    const std::string line = formatChecksumLine(bytesSha256("abc"), name);
    // Ends the test on failure, because the next step cuts off the last character as the line feed
    // that parse() must not be given.
    ASSERT_TRUE(line.ends_with('\n'));
    EXPECT_EQ(ChecksumLineParser().parse(std::string_view(line).substr(0, line.size() - 1)),
              entry(name))
        << line;
  }
  // Exact texts as well, since reading back alone would not notice a mistake that writer and
  // reader share.
  EXPECT_EQ(formatChecksumLine(bytesSha256("abc"), "control.12"), hex(kAbcHex) + "  control.12\n");
  EXPECT_EQ(formatChecksumLine(bytesSha256("abc"), "a\\b"),
            joined({"\\", hex(kAbcHex), "  a\\\\b\n"}));
}

TEST(ChecksumLineTest, NamesInResultsAndMessages) {
  // A backslash alone leaves the name as it is; with a line feed present, it is doubled too.
  EXPECT_EQ(checkedName("a\\b"), "a\\b");
  EXPECT_EQ(checkedName("a\\b\nc"), "\\a\\\\b\\nc");
  EXPECT_EQ(quotedName("control.12"), "control.12");
  EXPECT_EQ(quotedName("standard input"), "'standard input'");
  EXPECT_EQ(quotedName("it's"), "'it'\\''s'");
}

}  // namespace
}  // namespace testgen
