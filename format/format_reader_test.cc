/*
 * Checks the streaming reader from outside: where its first fault lies and what it says, and which
 * calls it makes to a consumer, for the same bytes cut into blocks of many sizes. check() reads
 * without a consumer and serves the fault tests, whose inputs include a small valid file with one
 * part replaced and a generated long file with one byte changed. read() attaches a
 * RecordingConsumer, and its calls are compared with those of expectedCalls(), a second,
 * non-streaming parse of the same bytes. That comparison covers where the digits lie in memory, so
 * the recorder must be given the very buffer that is fed. A block size of 0 means one single block
 * throughout.
 */
#include "format/format_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "format/small_test_file.h"

namespace testgen {

namespace {

// Feeds `bytes` in blocks of `blockSize` bytes, or all at once for 0, and ends
// the input. Every block is fed, also after a fault.
std::optional<Fault> check(std::string_view bytes, size_t blockSize = 0) {
  FormatReader reader;
  const size_t step = blockSize == 0 ? std::max<size_t>(bytes.size(), 1) : blockSize;
  // Empty input skips the loop, so feed() is not called and finish() alone must report the missing
  // header. The last block may be shorter than the step, since substr() stops at the end.
  for (size_t at = 0; at < bytes.size(); at += step) {
    const bool ok = reader.feed(bytes.substr(at, step));
    // Compared after each block, also those past the fault, so a reader that recovered or returned
    // true again later would be caught here.
    EXPECT_EQ(ok, !reader.fault().has_value());
  }
  // finish() returns a reference into the local reader; the return type makes a copy of it, which
  // the caller can keep after the reader is gone.
  return reader.finish();
}

std::string withHeader(std::string_view header) {
  return std::string(header) + std::string(kSmallTemplates) + std::string(kSmallPicture);
}

std::string withTemplates(std::string_view templates) {
  return std::string(kSmallHeader) + std::string(templates) + std::string(kSmallPicture);
}

// The picture is the last part, so text cut short here makes the reader meet the end of the input.
std::string withPicture(std::string_view picture) {
  return std::string(kSmallHeader) + std::string(kSmallTemplates) + std::string(picture);
}

// Drops each CR, wherever it stands, which turns CR LF line ends into bare LF.
std::string withBareLineFeeds(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// "2 1000 1 50": one template of 50 lines of 50 digits and two picture lines
// of 1000, long enough for every way the digits are scanned.
constexpr uint64_t kLongTemplateLine = 2;
constexpr uint64_t kLongPictureLine = 53;

// The header takes 13 bytes, the template 50 * 52 + 2 and the picture 2 * 1002, so the file has
// 4619 bytes. The sizes written in the header must match the loop bounds below, or the file stops
// being valid.
std::string longFile() {
  std::string file = "2 1000 1 50\r\n";
  for (int row = 0; row < 50; ++row) {
    // Neighbouring digits alternate and each row starts with the other digit than the row before:
    // 0101..., then 1010...
    for (int column = 0; column < 50; ++column) file += static_cast<char>('0' + (row + column) % 2);
    file += "\r\n";
  }
  file += "\r\n";
  for (int row = 0; row < 2; ++row) {
    // Digits come in runs of three: columns 0 to 2 give 0, columns 3 to 5 give 1, and so on.
    for (int column = 0; column < 1000; ++column) file += static_cast<char>('0' + (column / 3) % 2);
    file += "\r\n";
  }
  return file;
}

// The offset in `file` of byte `column` of line `line`, both 1-based.
size_t offsetOf(const std::string& file, uint64_t line, uint64_t column) {
  size_t offset = 0;
  for (uint64_t l = 1; l < line; ++l) offset = file.find('\n', offset) + 1;
  return offset + column - 1;
}

// The second file has the lower bound for all four numbers, so its template and its picture are a
// single digit.
TEST(FormatReaderTest, AcceptsValidFilesInBlocksOfEverySize) {
  const std::vector<std::string> files = {smallTestFile(), "1 1 1 1\r\n0\r\n\r\n1\r\n"};
  for (const std::string& file : files) {
    // Size 1 splits between all bytes, and the file's own size gives one full block, which must
    // behave like size 0.
    for (size_t blockSize = 0; blockSize <= file.size(); ++blockSize) {
      const std::optional<Fault> fault = check(file, blockSize);
      // The streamed text is evaluated only when the expectation fails, that is when there is a
      // fault, so reading through the optional here is sound.
      EXPECT_FALSE(fault.has_value()) << "block size " << blockSize << ": " << fault->line << ":"
                                      << fault->column << ": " << fault->message;
    }
  }
}

TEST(FormatReaderTest, AcceptsHeaderNumbersUpToTheirBounds) {
  // An accepted header leaves the first fault at the start of line 2, where
  // the first template line of S digits is due.
  const struct {
    const char* header;
    const char* side;
  } headers[] = {
      {"1 1 1 1\r\n", "1"}, {"100000 1000 20 50\r\n", "50"}, {"10000 998 15 30\r\n", "30"}};
  for (const auto& row : headers) {
    SCOPED_TRACE(row.header);
    const std::optional<Fault> fault = check(row.header);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->line, 2u);
    EXPECT_EQ(fault->column, 1u);
    // S appears in the message as the line's width, which shows that the fourth number was read
    // with its right value: "digit 1 of 50" for the second row.
    EXPECT_EQ(fault->message, "expected \"0\" or \"1\" as digit 1 of " + std::string(row.side) +
                                  " in line 1 of template 1, found end of file");
  }
}

// One faulty input with the 1-based position of its first fault. The name is used only to label
// failures.
struct Case {
  const char* name;
  std::string input;
  uint64_t line;
  uint64_t column;
  std::string message;  // a part of the message
};

// The position depends on the kind of fault. A number out of its bounds is reported where it
// starts, so 100001 for N is at column 1, while a number with too many digits is reported at the
// seventh, so 1000000 is at column 7. A wrong byte is reported at itself, and a missing one just
// past the last byte.
TEST(FormatReaderTest, RejectsEachKindOfFaultAtItsPosition) {
  const std::string bareLf = "LF without CR before it (were the line ends converted?)";
  // An input with a NUL inside needs its length spelled out, as in the case with 20 bytes, because
  // a string built from a plain literal would stop at the NUL. Messages are given as fragments, so
  // a case can leave out the part that other cases already cover.
  const std::vector<Case> cases = {
      // The header numbers.
      {"plus sign", withHeader("+3 4 2 2\r\n"), 1, 1,
       "expected N (a number from 1 to 100000), found \"+\""},
      {"minus sign", withHeader("3 -4 2 2\r\n"), 1, 3,
       "expected M (a number from 1 to 1000), found \"-\""},
      {"leading zero", withHeader("3 04 2 2\r\n"), 1, 3,
       "expected M (a number from 1 to 1000) without leading zeros, found \"04\""},
      {"leading space", withHeader(" 3 4 2 2\r\n"), 1, 1, "found space"},
      {"double space", withHeader("3  4 2 2\r\n"), 1, 3,
       "expected M (a number from 1 to 1000), found space"},
      {"tab between numbers", withHeader("3\t4 2 2\r\n"), 1, 2,
       "expected a digit of N or the space before M, found tab"},
      {"N zero", withHeader("0 4 2 2\r\n"), 1, 1,
       "expected N (a number from 1 to 100000), found 0"},
      {"N too large", withHeader("100001 4 2 2\r\n"), 1, 1, "100000), found 100001"},
      {"N of 6 digits", withHeader("999999 4 2 2\r\n"), 1, 1, "100000), found 999999"},
      // A number longer than any the format allows ends at its first digit
      // too many.
      {"N of 7 digits", withHeader("1000000 4 2 2\r\n"), 1, 7,
       "expected N (a number from 1 to 100000), found a number of more than 6 digits"},
      {"N of 22 digits", withHeader("1234567890123456789012 4 2 2\r\n"), 1, 7,
       "found a number of more than 6 digits"},
      {"N of 7 digits at end of file", "1234567", 1, 7, "found a number of more than 6 digits"},
      {"K of 3 digits", withHeader("3 4 123 2\r\n"), 1, 5, "20), found 123"},
      {"S of 7 digits", withHeader("3 4 2 9999999\r\n"), 1, 13,
       "expected S (a number from 1 to 50), found a number of more than 6 digits"},
      {"M zero", withHeader("3 0 2 2\r\n"), 1, 3, "expected M (a number from 1 to 1000), found 0"},
      {"M too large", withHeader("3 1001 2 2\r\n"), 1, 3, "1000), found 1001"},
      {"K zero", withHeader("3 4 0 2\r\n"), 1, 5, "expected K (a number from 1 to 20), found 0"},
      {"K too large", withHeader("3 4 21 2\r\n"), 1, 5, "20), found 21"},
      {"S zero", withHeader("3 4 2 0\r\n"), 1, 7, "expected S (a number from 1 to 50), found 0"},
      {"S too large", withHeader("3 4 2 51\r\n"), 1, 7, "50), found 51"},
      {"S too large at end of file", "3 4 2 51", 1, 7, "50), found 51"},
      {"number missing", withHeader("3 4 2\r\n"), 1, 6,
       "expected a digit of K or the space before S, found CR"},
      {"letter for a number", withHeader("3 4 x 2\r\n"), 1, 5,
       "expected K (a number from 1 to 20), found \"x\""},
      {"letter after a number", withHeader("3 4 2a 2\r\n"), 1, 6,
       "expected a digit of K or the space before S, found \"a\""},
      {"space after the last number", withHeader("3 4 2 2 \r\n"), 1, 8,
       "expected a digit of S or CR LF, found space"},
      {"header ends early", "3 4", 1, 4,
       "expected a digit of M or the space before K, found end of file"},
      {"header without line end", "3 4 2 2", 1, 8,
       "expected a digit of S or CR LF, found end of file"},
      {"header ends with LF", withHeader("3 4 2 2\n"), 1, 8,
       "expected a digit of S or CR LF, found " + bareLf},
      {"header CR without LF", withHeader("3 4 2 2\r"), 1, 9, "expected LF after CR, found \"0\""},
      {"empty input", "", 1, 1, "expected N (a number from 1 to 100000), found end of file"},

      // Template lines and the empty lines after the blocks.
      {"template line too short", withTemplates("0\r\n10\r\n\r\n11\r\n00\r\n\r\n"), 2, 2,
       "expected \"0\" or \"1\" as digit 2 of 2 in line 1 of template 1, found CR"},
      {"template line too long", withTemplates("011\r\n10\r\n\r\n11\r\n00\r\n\r\n"), 2, 3,
       "expected CR LF after 2 template digits, found \"1\""},
      {"template digit bad", withTemplates("01\r\n10\r\n\r\n11\r\n0a\r\n\r\n"), 6, 2,
       "expected \"0\" or \"1\" as digit 2 of 2 in line 2 of template 2, found \"a\""},
      {"template digit unprintable", withTemplates("0\xff\r\n10\r\n\r\n11\r\n00\r\n\r\n"), 2, 2,
       "found byte 0xFF"},
      {"template digit NUL", withTemplates(std::string("0\0\r\n10\r\n\r\n11\r\n00\r\n\r\n", 20)), 2,
       2, "found byte 0x00"},
      {"template block too short", withTemplates("01\r\n\r\n11\r\n00\r\n\r\n"), 3, 1,
       "as digit 1 of 2 in line 2 of template 1, found CR"},
      {"no empty line after a block", withTemplates("01\r\n10\r\n11\r\n00\r\n\r\n"), 4, 1,
       "expected an empty line (CR LF) after the 2 lines of template 1, found \"1\""},
      {"no empty line after the last block", withTemplates("01\r\n10\r\n\r\n11\r\n00\r\n"), 7, 1,
       "expected an empty line (CR LF) after the 2 lines of template 2, found \"0\""},
      {"template line ends with LF", withTemplates("01\n10\r\n\r\n11\r\n00\r\n\r\n"), 2, 3,
       "expected CR LF after 2 template digits, found " + bareLf},
      {"template CR without LF", withTemplates("01\r10\r\n\r\n11\r\n00\r\n\r\n"), 2, 4,
       "expected LF after CR, found \"1\""},

      // Picture lines and the end of the file.
      {"picture line too short", withPicture("010\r\n1010\r\n0011\r\n"), 8, 4,
       "expected \"0\" or \"1\" as digit 4 of 4 in picture line 1 of 3, found CR"},
      {"picture line too long", withPicture("0101\r\n10101\r\n0011\r\n"), 9, 5,
       "expected CR LF after 4 picture digits, found \"1\""},
      {"picture digit bad", withPicture("0101\r\n1010\r\n0021\r\n"), 10, 3,
       "as digit 3 of 4 in picture line 3 of 3, found \"2\""},
      {"too few picture lines", withPicture("0101\r\n1010\r\n"), 10, 1,
       "expected \"0\" or \"1\" as digit 1 of 4 in picture line 3 of 3, found end of file"},
      {"last line without line end", withPicture("0101\r\n1010\r\n0011"), 10, 5,
       "expected CR LF after 4 picture digits, found end of file"},
      {"last line ends with CR alone", withPicture("0101\r\n1010\r\n0011\r"), 10, 6,
       "expected LF after CR, found end of file"},
      {"picture line ends with LF", withPicture("0101\r\n1010\n0011\r\n"), 9, 5,
       "expected CR LF after 4 picture digits, found " + bareLf},
      {"empty line after the last", smallTestFile() + "\r\n", 11, 1,
       "expected end of file after the 3 picture lines, found CR"},
      {"picture line too many", smallTestFile() + "0101\r\n", 11, 1,
       "expected end of file after the 3 picture lines, found \"0\""},
      {"end-of-file mark", smallTestFile() + "\x1a", 11, 1, "found byte 0x1A"},
      {"all line ends converted", withBareLineFeeds(smallTestFile()), 1, 8, bareLf},
  };
  for (const Case& c : cases) {
    // The same first fault whatever the blocks the input arrives in.
    for (size_t blockSize = 0; blockSize <= c.input.size(); ++blockSize) {
      SCOPED_TRACE(std::string(c.name) + ", block size " + std::to_string(blockSize));
      const std::optional<Fault> fault = check(c.input, blockSize);
      // ASSERT leaves the whole test, including the remaining cases, because the lines below read
      // through the optional.
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(fault->line, c.line);
      EXPECT_EQ(fault->column, c.column);
      EXPECT_NE(fault->message.find(c.message), std::string::npos) << fault->message;
      // One wrong position is enough for a case: the other block sizes would mostly repeat it. A
      // wrong message alone does not stop the loop.
      if (fault->line != c.line || fault->column != c.column) break;
    }
  }
}

// An endless run of digits where a header number stands, as `yes 1 | tr -d
// '\n'` gives, is a fault as soon as the number is longer than any the
// format allows: the reader says so on the first block, whatever follows.
TEST(FormatReaderTest, AnEndlessNumberIsAFaultAtItsFirstDigitTooMany) {
  // The prefixes put the endless number in the place of N, M, K and S in turn.
  for (const std::string start : {"", "3 ", "3 4 ", "3 4 2 "}) {
    SCOPED_TRACE("after \"" + start + "\"");
    FormatReader reader;
    const std::string block = start + std::string(size_t{1} << 16, '1');
    // finish() is not called: the fault must be there while the input is still open, since an
    // endless input would not reach its end.
    EXPECT_FALSE(reader.feed(block));
    ASSERT_TRUE(reader.fault().has_value());
    EXPECT_EQ(reader.fault()->line, 1u);
    // The number begins at column start.size() + 1, so its seventh digit is six further on: column
    // 7 for N, and 6 + 7 = 13 for S.
    EXPECT_EQ(reader.fault()->column, start.size() + 7);
    EXPECT_NE(reader.fault()->message.find("found a number of more than 6 digits"),
              std::string::npos)
        << reader.fault()->message;
  }
}

TEST(FormatReaderTest, FindsABadDigitAtEveryColumnOfLongLines) {
  const std::string valid = longFile();
  // Without this, a fault in the generated file itself would pass for the one planted below.
  ASSERT_FALSE(check(valid).has_value());
  const struct {
    uint64_t line;
    uint64_t width;
  } lines[] = {{kLongTemplateLine, 50}, {kLongPictureLine, 1000}};
  for (const auto& line : lines) {
    // Each column gets a fresh copy with one bad digit, so a scan that handles several bytes at a
    // time is tested at each position within its stride and in the remainder at the end of the
    // line.
    for (uint64_t column = 1; column <= line.width; ++column) {
      std::string broken = valid;
      broken[offsetOf(broken, line.line, column)] = '2';
      const std::optional<Fault> fault = check(broken);
      ASSERT_TRUE(fault.has_value()) << "line " << line.line << ", column " << column;
      EXPECT_EQ(fault->line, line.line);
      EXPECT_EQ(fault->column, column);
      // The trailing " of " keeps column 5 from matching a message about digit 50.
      EXPECT_NE(fault->message.find("digit " + std::to_string(column) + " of "), std::string::npos)
          << fault->message;
    }
  }
}

// Tries all 256 byte values in one digit's place, so CR, LF, NUL and bytes above 127 must be
// refused there as well as the neighbours of 0 and 1.
TEST(FormatReaderTest, TakesOnlyZeroAndOneForDigits) {
  const std::string valid = longFile();
  for (uint64_t line : {kLongTemplateLine, kLongPictureLine}) {
    // Column 50 is the last digit of the template line, right before its CR; column 500 is in the
    // middle of the picture line.
    const uint64_t column = line == kLongTemplateLine ? 50 : 500;
    for (int byte = 0; byte < 256; ++byte) {
      std::string file = valid;
      file[offsetOf(file, line, column)] = static_cast<char>(byte);
      const std::optional<Fault> fault = check(file);
      // Either digit leaves the file valid, whichever stood there before, since the format does
      // not tie a digit's value to its place.
      if (byte == '0' || byte == '1') {
        EXPECT_FALSE(fault.has_value()) << "byte " << byte;
      } else {
        ASSERT_TRUE(fault.has_value()) << "byte " << byte;
        EXPECT_EQ(fault->line, line) << "byte " << byte;
        EXPECT_EQ(fault->column, column) << "byte " << byte;
      }
    }
  }
}

TEST(FormatReaderTest, LongLinesSplitAcrossBlocks) {
  const std::string valid = longFile();
  std::string broken = valid;
  // The slash is the character just below 0 in ASCII, so a digit test with a lower bound off by
  // one would let it through.
  broken[offsetOf(broken, kLongPictureLine + 1, 777)] = '/';
  // The sizes lie on both sides of the 1002 bytes of a picture line with its CR LF. At 4096 the
  // last line, which starts at offset 3617, is cut after 479 digits, so the bad one at column 777
  // arrives in the second block and its column must count the digits of the first.
  for (size_t blockSize : {1, 5, 8, 31, 33, 64, 999, 1003, 4096}) {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    EXPECT_FALSE(check(valid, blockSize).has_value());
    const std::optional<Fault> fault = check(broken, blockSize);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->line, kLongPictureLine + 1);
    EXPECT_EQ(fault->column, 777u);
    EXPECT_EQ(fault->message,
              "expected \"0\" or \"1\" as digit 777 of 1000 in picture line 2 of 2, found \"/\"");
  }
}

// One call of the reader to its consumer, as text ("picture 2 1010"), and
// where its digits were: their offset in the input when handed where they
// lie, none when copied.
struct Call {
  // The offset takes part in the equality, so a line that was copied without need differs from the
  // expected call even when its digits are right.
  std::string text;
  std::optional<size_t> offset;
  bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Call;
// failed comparisons then print readable calls.
void PrintTo(const Call& call, std::ostream* out) {
  *out << call.text << (call.offset ? " at " + std::to_string(*call.offset) : " copied");
}

class RecordingConsumer : public FormatConsumer {
 public:
  // The view must cover the same memory that is fed to the reader. An equal string elsewhere would
  // make each line look copied.
  explicit RecordingConsumer(std::string_view input) : input_(input) {}

  void header(const FileHeader& h) override {
    // The header arrives as numbers and not as a view, so it has no offset.
    calls.push_back({"header " + std::to_string(h.rows) + " " + std::to_string(h.columns) + " " +
                         std::to_string(h.templates) + " " + std::to_string(h.side),
                     std::nullopt});
  }
  void templateLine(int k, int r, std::string_view digits) override {
    record("template " + std::to_string(k) + " " + std::to_string(r), digits);
  }
  void pictureLine(int32_t line, std::string_view digits) override {
    record("picture " + std::to_string(line), digits);
  }

  std::vector<Call> calls;

 private:
  void record(const std::string& what, std::string_view digits) {
    // The digits may lie in another object than the input, where the result of the built-in < on
    // pointers is unspecified; std::less gives a total order over them.
    const std::less<const char*> before;
    std::optional<size_t> offset;
    if (!before(digits.data(), input_.data()) &&
        before(digits.data(), input_.data() + input_.size())) {
      offset = static_cast<size_t>(digits.data() - input_.data());
    }
    // The digits are copied into the text at once, so the record does not depend on how long the
    // view stays valid.
    calls.push_back({what + " " + std::string(digits), offset});
  }

  std::string_view input_;
};

struct Reading {
  std::optional<Fault> fault;
  std::vector<Call> calls;
};

// Reads `input` with a consumer, fed as check() feeds it.
Reading read(std::string_view input, size_t blockSize) {
  // Declared before the reader so that it is destroyed after it, as the reader's constructor
  // demands.
  RecordingConsumer consumer(input);
  FormatReader reader(&consumer);
  const size_t step = blockSize == 0 ? std::max<size_t>(input.size(), 1) : blockSize;
  for (size_t at = 0; at < input.size(); at += step) reader.feed(input.substr(at, step));
  // finish() comes first in the braces, and list elements are evaluated in order, so the calls are
  // copied after the input has ended.
  return {reader.finish(), consumer.calls};
}

// The reference: the calls for the lines of `file` before line `endLine`,
// from a plain split of it at its CR LF. A line is handed over where it lies
// when its digits and its CR LF arrive in one block.
std::vector<Call> expectedCalls(std::string_view file, size_t blockSize,
                                uint64_t endLine = UINT64_MAX) {
  std::vector<Call> calls;
  int templates = 0;
  int side = 0;
  size_t start = 0;
  for (uint64_t line = 1; line < endLine; ++line) {
    const size_t end = file.find("\r\n", start);
    // Text after the last CR LF is no complete line and yields no call.
    if (end == std::string_view::npos) break;
    const std::string text(file.substr(start, end - start));
    // The CR is at end and the LF at end + 1, so the line is whole when its first byte and its LF
    // fall in the same block. In the 17-byte file "1 1 1 1" with blocks of 8, the template line
    // spans offsets 9 to 11, all in block 1, while the picture line spans 14 to 16, in blocks 1
    // and 2, and is expected as a copy. The test for 0 must come first, to avoid dividing by it.
    const bool inOneBlock = blockSize == 0 || start / blockSize == (end + 1) / blockSize;
    const std::optional<size_t> offset = inOneBlock ? std::optional<size_t>(start) : std::nullopt;
    if (line == 1) {
      int rows = 0;
      int columns = 0;
      std::istringstream(text) >> rows >> columns >> templates >> side;
      calls.push_back({"header " + text, std::nullopt});
    } else {
      const int index = static_cast<int>(line) - 2;
      const int block = index / (side + 1);
      const int row = index % (side + 1);
      if (block >= templates) {
        const int picture = index - templates * (side + 1) + 1;
        calls.push_back({"picture " + std::to_string(picture) + " " + text, offset});
      } else if (row < side) {
        calls.push_back(
            {"template " + std::to_string(block + 1) + " " + std::to_string(row + 1) + " " + text,
             offset});
      }
    }
    // Skips the CR and the LF.
    start = end + 2;
  }
  return calls;
}

constexpr size_t kSmallBlockSizes[] = {0, 1, 2, 3, 7, 8, 64, 1003};

TEST(FormatReaderTest, HandsOverEachLineOnceCheckedWhereItLies) {
  const std::vector<std::string> files = {smallTestFile(), "1 1 1 1\r\n0\r\n\r\n1\r\n", longFile()};
  for (const std::string& file : files) {
    for (size_t blockSize : kSmallBlockSizes) {
      SCOPED_TRACE(file.substr(0, file.find('\r')) + ", block size " + std::to_string(blockSize));
      const Reading reading = read(file, blockSize);
      EXPECT_FALSE(reading.fault.has_value());
      // Comparing the whole lists also catches a line handed over twice, left out or out of order.
      EXPECT_EQ(reading.calls, expectedCalls(file, blockSize));
    }
  }
  // Every way the small file's lines can fall across two or more blocks.
  const std::string small = smallTestFile();
  for (size_t blockSize = 1; blockSize <= small.size(); ++blockSize) {
    EXPECT_EQ(read(small, blockSize).calls, expectedCalls(small, blockSize)) << blockSize;
  }
}

// Each offset of the small file gives two broken files, one with that byte replaced by x, which is
// valid nowhere in the format, and one cut off just before it. One more file has a byte too many.
TEST(FormatReaderTest, HandsOverNothingFromTheFirstFaultOn) {
  const std::string valid = smallTestFile();
  std::vector<std::string> broken;
  for (size_t offset = 0; offset < valid.size(); ++offset) {
    std::string file = valid;
    file[offset] = 'x';
    broken.push_back(file);
    broken.push_back(valid.substr(0, offset));
  }
  broken.push_back(valid + "x");
  for (const std::string& file : broken) {
    // The first byte that differs from the valid file, or the end of the
    // shorter one, is where the first fault is.
    const size_t differs =
        std::mismatch(file.begin(), file.end(), valid.begin(), valid.end()).first - file.begin();
    // Counts the LFs before the first difference. A file cut right after a line end therefore has
    // its fault on the next line, and the line just completed is still expected among the calls.
    const uint64_t faultLine = std::count(file.begin(), file.begin() + differs, '\n') + 1;
    for (size_t blockSize : kSmallBlockSizes) {
      SCOPED_TRACE("byte " + std::to_string(differs) + " of " + std::to_string(file.size()) +
                   ", block size " + std::to_string(blockSize));
      const Reading reading = read(file, blockSize);
      ASSERT_TRUE(reading.fault.has_value());
      EXPECT_EQ(reading.fault->line, faultLine);
      // The line with the fault is itself excluded: even when its digits are right and only its CR
      // or LF is wrong, the consumer must not receive it.
      EXPECT_EQ(reading.calls, expectedCalls(file, blockSize, faultLine));
    }
  }
}

}  // namespace

}  // namespace testgen
