// A picture line as bits: bit c of the row (0-based, counted from the lowest
// bit of the first word) is the digit of column c + 1. The window of S digits
// that starts at any column is then one 64-bit load and a shift.

#ifndef FINDER_DIGIT_BITS_H_
#define FINDER_DIGIT_BITS_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/test_params.h"
#include "cpu/extensions.h"

namespace testgen {

// The words of a row of kMaxColumns bits, and one more, so that a window may
// be loaded from any byte of the row.
inline constexpr int kRowWords = (kMaxColumns + 63) / 64 + 1;

// The values of the eight digits ("0" or "1") from `at` on, digit i in bit
// i, on any machine. "1" is odd and "0" even: each digit's lowest bit is its
// value, and the multiplication moves the low bit of byte i to bit 56 + i,
// where no other product of two set bits reaches.
inline uint64_t eightDigitBits(const char* at) {
  uint64_t bytes;
  std::memcpy(&bytes, at, sizeof(bytes));
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  constexpr uint64_t kLowBits = 0x0101010101010101;
  constexpr uint64_t kGather = 0x0102040810204080;
  return ((bytes & kLowBits) * kGather) >> 56;
}

// The kernel that writes the bits of `digits` ("0" and "1") into `words`,
// the bits past the last digit, up to the end of the kRowWords words, zero;
// in the form chosen for the finder.
// REQUIRES of its calls: digits.size() <= kMaxColumns.
struct DigitBitKernels {
  void (*packDigits)(std::string_view digits, uint64_t* words);
};

// The widest form that `extensions` run.
DigitBitKernels chooseDigitBitKernels(const Extensions& extensions);

// The `side` bits of the row from bit `start` on, the first in the lowest bit.
// REQUIRES: side <= 56, so that the window and the shift fit one load.
// Where the lowest byte of a word comes first in memory, that is one load at
// the byte of bit `start`; elsewhere the bits come from the two words they lie in.
inline uint64_t windowAt(const uint64_t* words, int start, uint64_t sideMask) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t loaded;
    std::memcpy(&loaded, reinterpret_cast<const unsigned char*>(words) + (start >> 3),
                sizeof(loaded));
    return (loaded >> (start & 7)) & sideMask;
  } else {
    const int word = start / 64;
    const int shift = start % 64;
    const uint64_t high = shift == 0 ? 0 : words[word + 1] << (64 - shift);
    return (words[word] >> shift | high) & sideMask;
  }
}

// The mask of the lowest `side` bits.
inline uint64_t lowBits(int side) { return side >= 64 ? ~uint64_t{0} : (uint64_t{1} << side) - 1; }

}  // namespace testgen

#endif  // FINDER_DIGIT_BITS_H_
