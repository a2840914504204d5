// A streaming check of the test file format. The input arrives in blocks of
// any size; the checker keeps only its position and counters, so an input of
// any length is checked in constant memory.
//
// The format, byte for byte:
//   "N M K S" CR LF             four numbers, single spaces, no sign, no
//                               leading zero, each within its bounds below
//   K times: S lines of S digits, each CR LF, then one empty line (CR LF)
//   N lines of M digits, each CR LF, and nothing after the last one
// Digits are "0" and "1".

#ifndef FORMAT_FORMAT_CHECKER_H_
#define FORMAT_FORMAT_CHECKER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/test_params.h"  // the bounds of N, M, K and S

namespace testgen {

// The first fault of an input.
struct Fault {
  uint64_t line;        // 1-based
  uint64_t column;      // 1-based, in bytes of the line
  std::string message;  // "expected ..., found ..."
};

class FormatChecker {
 public:
  // Checks the next bytes of the input. Returns false once the input has a
  // fault; whatever is fed after that is ignored.
  bool feed(std::string_view bytes);

  // Ends the input and returns its first fault, or nothing when the input
  // is a complete, valid file.
  const std::optional<Fault>& finish();

  // The first fault found so far.
  const std::optional<Fault>& fault() const { return fault_; }

 private:
  // What the checker is looking at.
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

  std::optional<Fault> fault_;
};

}  // namespace testgen

#endif  // FORMAT_FORMAT_CHECKER_H_
