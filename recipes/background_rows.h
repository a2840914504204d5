// The rows of a periodic background, (r div kRowDivisor + c div
// kColumnDivisor) mod 2: rows of two phases, each kept whole, and as the
// quiet line that stands in for a row in which nothing happens.

#ifndef RECIPES_BACKGROUND_ROWS_H_
#define RECIPES_BACKGROUND_ROWS_H_

#include <cstdint>
#include <cstring>

#include "core/test_params.h"
#include "patterns/quiet_line.h"

namespace testgen {

template <int kRowDivisor, int kColumnDivisor>
class BackgroundRows {
 public:
  // The background digit's value, 0 or 1, at row r, column c.
  static constexpr int value(int32_t r, int32_t c) {
    return (r / kRowDivisor + c / kColumnDivisor) % 2;
  }

  BackgroundRows() {
    for (int phase = 0; phase < 2; ++phase) {
      for (int c = 1; c <= kMaxColumns; ++c) {
        rows_[phase][c - 1] = static_cast<char>('0' + value(phase * kRowDivisor, c));
      }
    }
  }

  // The digits of row r from column 1 on, kMaxColumns of them.
  const char* row(int32_t r) const { return rows_[phaseOf(r)]; }

  // Row r cut to `columns` and ended by CR LF.
  const char* line(int32_t r, int16_t columns) {
    const int phase = phaseOf(r);
    return lines_[phase].get(columns, [&](char* out) { std::memcpy(out, rows_[phase], columns); });
  }

 private:
  static constexpr int phaseOf(int32_t r) { return r / kRowDivisor % 2; }

  char rows_[2][kMaxColumns];
  QuietLine lines_[2];
};

}  // namespace testgen

#endif  // RECIPES_BACKGROUND_ROWS_H_
