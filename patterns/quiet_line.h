// A line of the file that rows in which nothing happens show, kept in memory
// for the rows it stands in for: `columns` digits and CR LF, laid out again
// only when the width changes.

#ifndef PATTERNS_QUIET_LINE_H_
#define PATTERNS_QUIET_LINE_H_

#include <cstdint>
#include <cstring>

#include "core/test_params.h"

namespace testgen {

class QuietLine {
 public:
  // The line, whose digits writeDigits(out) writes into out[0 .. columns-1]
  // when `columns` is new. It stays unchanged while `columns` does.
  // REQUIRES: 1 <= columns <= kMaxColumns.
  template <class WriteDigits>
  const char* get(int16_t columns, WriteDigits writeDigits) {
    if (columns != columns_) {
      writeDigits(line_);
      std::memcpy(line_ + columns, "\r\n", 2);
      columns_ = columns;
    }
    return line_;
  }

 private:
  int16_t columns_ = 0;
  char line_[kMaxColumns + 2];
};

}  // namespace testgen

#endif  // PATTERNS_QUIET_LINE_H_
