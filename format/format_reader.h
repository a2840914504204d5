// The one reader of the test file format: a streaming check of every byte
// that hands the content, as each piece is checked, to a FormatConsumer. The
// input arrives in blocks of any size; the reader keeps only its position,
// its counters and one line buffer, so an input of any length is read in
// constant memory.
//
// The format, byte for byte:
//   "N M K S" CR LF             four numbers, single spaces, no sign, no
//                               leading zero, each within its bounds below
//   K times: S lines of S digits, each CR LF, then one empty line (CR LF)
//   N lines of M digits, each CR LF, and nothing after the last one
// Digits are "0" and "1".
//
// Use:
//   FormatReader reader(&consumer);  // or FormatReader reader; to check only
//   while (there are bytes && reader.feed(bytes)) {}
//   const std::optional<Fault>& fault = reader.finish();  // none: a valid file
//
// A line whose bytes all lie in one fed block is handed to the consumer as a
// view into that block, without a copy; only a line split across feeds is
// copied, into the reader's line buffer. Without a consumer nothing is
// copied at all.

#ifndef FORMAT_FORMAT_READER_H_
#define FORMAT_FORMAT_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/test_params.h"  // the bounds of N, M, K and S
#include "format/fault.h"
#include "format/format_consumer.h"

namespace testgen {

class FormatReader {
 public:
  // `consumer` may be null; otherwise it must outlive the reader.
  explicit FormatReader(FormatConsumer* consumer = nullptr);

  // Reads the next bytes of the input. Returns false once the input has a
  // fault; whatever is fed after that is ignored.
  bool feed(std::string_view bytes);

  // Ends the input and returns its first fault, or nothing when the input
  // is a complete, valid file.
  const std::optional<Fault>& finish();

  // The first fault found so far.
  const std::optional<Fault>& fault() const { return fault_; }

 private:
  // What the reader is looking at.
  enum class State {
    kNumberStart,   // the first digit of a header number
    kNumberDigits,  // more digits of a header number, or what ends it
    kDigits,        // the digits of a template or picture line
    kLineEnd,       // the CR of a line end
    kLineFeed,      // the LF after a CR
    kEnd,           // nothing more: the last picture line has ended
  };
  // The kind of line the position is in.
  enum class Line { kHeader, kTemplate, kEmpty, kPicture };

  const char* scanDigits(const char* p, const char* end);
  void step(unsigned char byte);
  void stepNumber(unsigned char byte);
  void endNumber();
  void startNextLine();
  void startDigits(Line line, uint32_t width);

  void handOver();
  std::string_view lineDigits();
  void keepSplitLine();

  std::string expected() const;
  void failHere(std::string_view found);
  void fail(uint64_t column, std::string message);

  State state_ = State::kNumberStart;
  Line line_ = Line::kHeader;
  uint64_t lineNumber_ = 1;
  uint64_t column_ = 0;  // bytes of the current line already checked

  // The header number being read: which one, its digits so far, and where
  // it starts.
  int field_ = 0;
  uint64_t value_ = 0;
  uint64_t digits_ = 0;
  uint64_t numberColumn_ = 0;
  uint32_t header_[4] = {0, 0, 0, 0};  // N, M, K, S once read

  uint32_t template_ = 0;      // 1-based template of the current block
  uint32_t templateLine_ = 0;  // 1-based line within it
  uint32_t pictureLine_ = 0;   // 1-based picture line
  uint32_t width_ = 0;         // digits of the current line
  uint32_t digitsLeft_ = 0;    // digits of the current line still to come

  FormatConsumer* consumer_;
  // Where the current line's digits begin in the block being fed: at the
  // line's start, or at the block's start for a line begun in an earlier one.
  const char* blockDigits_ = nullptr;
  std::string lineBuffer_;  // the digits of the current line from earlier blocks

  std::optional<Fault> fault_;
};

}  // namespace testgen

#endif  // FORMAT_FORMAT_READER_H_
