// What a tool does with the content of a test file as the format's reader
// hands it over, piece by piece, each piece once it is complete and checked.

#ifndef FORMAT_FORMAT_CONSUMER_H_
#define FORMAT_FORMAT_CONSUMER_H_

#include <cstdint>
#include <string_view>

namespace testgen {

// The four numbers of the header line "N M K S", each within its bounds.
struct FileHeader {
  int32_t rows;       // N: picture lines
  int16_t columns;    // M: digits of a picture line
  int16_t templates;  // K: template blocks
  int16_t side;       // S: lines of a template block, and digits of each
};

// The reader calls, in the order of the file: header() once, templateLine()
// for each of the K * S template lines, then pictureLine() for each of the N
// picture lines. Nothing is handed over past the first fault, so a consumer
// of an invalid file sees a prefix of these calls; the verdict comes from the
// reader. Every call is optional.
//
// The digits are the bytes "0" and "1" of the line, without its CR LF. They
// are valid during the call only: they lie in the caller's block when the
// whole line arrived in one feed, and in the reader's own line buffer when it
// was split across feeds.
class FormatConsumer {
 public:
  virtual ~FormatConsumer() = default;

  virtual void header(const FileHeader& /*header*/) {}
  // Line r (1..S) of template k (1..K): S digits.
  virtual void templateLine(int /*k*/, int /*r*/, std::string_view /*digits*/) {}
  // Picture line `line` (1..N, the picture lines counted from 1): M digits.
  virtual void pictureLine(int32_t /*line*/, std::string_view /*digits*/) {}
};

}  // namespace testgen

#endif  // FORMAT_FORMAT_CONSUMER_H_
