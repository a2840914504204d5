// Recognises the repeating background of a picture's lines as they stream
// past, and the cells that break it. Each line is looked at on its own: its
// background has a column period p (1 for a field of one digit, 2 for a
// checkerboard's line, 4 for (r + c div 2) mod 2, at most kMaxPeriod) with
// which at most a quarter of its cells differ from the cell p columns on,
// and the background's digit in each of the p classes of columns is the
// majority of that class's cells, so that defects, noise and pasted
// copies, which are few, are outvoted. A cell that differs from its class's
// majority breaks the background. The period of the last line that had one
// is tried first, otherwise the smallest that fits; period() reports the
// smallest with which the majorities repeat. A line of random digits has no
// such period, and then no cell of it breaks anything.
//
// Use:
//   Background background(extensions);
//   for each picture line, in order (or any lines at all: only the period
//   tried first depends on the lines before):
//     background.addLine(digits);
//     background.period();        // nothing for a line without a background
//     background.isBreak(column);                // column 1-based
//     background.breakBits();   // the same for all columns at once, as bits
//     background.breaks();      // or as a list
//
// The memory is that of a few lines; the work a line is one pass over its
// digits, which packs them into bits, and a few operations a word of 64 of
// them, each in the widest form that the extensions given run, chosen when
// the recognition is made.

#ifndef RENDER_BACKGROUND_H_
#define RENDER_BACKGROUND_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cpu/extensions.h"

namespace testgen {

class Background {
 public:
  // The longest column period that is looked for, and the fewest times a
  // period must repeat in a line to count.
  static constexpr int kMaxPeriod = 8;
  static constexpr int kLeastRepeats = 8;

  explicit Background(const Extensions& extensions = Extensions{});

  // The next line: its digits, each "0" or "1"; lines of any length.
  void addLine(std::string_view digits);
  // The same, with the digits already packed into `bits` by a caller that
  // read them anyway: bit c mod 64 of word c div 64 the low bit of digit c
  // (from 0), and one word of zeros after them. REQUIRES: bits.size() >=
  // (digits.size() + 63) / 64 + 1.
  void addPackedLine(std::string_view digits, std::span<const uint64_t> bits);

  // The period of the last line's background, the smallest with which its
  // digits repeat; nothing when it has none.
  std::optional<int> period() const { return period_; }
  // The background's digit ("0" or "1") in `column` (1-based) of the last
  // line; nothing where the line has no background, or the column's class
  // is evenly split.
  std::optional<char> expected(int column) const;
  // Whether the cell in `column` (1-based) of the last line breaks its
  // background.
  bool isBreak(int column) const {
    const int bit = column - 1;
    return (breakBits_[bit / kBitsPerWord] >> (bit % kBitsPerWord) & 1) != 0;
  }
  // The same of every column of the last line: column c's at bit (c - 1) mod
  // 32 of word (c - 1) div 32, the words as many as the line needs.
  static constexpr int kBitsPerWord = 32;
  std::span<const uint32_t> breakBits() const { return breakBits_; }
  // Whether any cell of the last line breaks its background.
  bool anyBreak() const { return anyBreak_; }
  // The columns (1-based, ascending) of the last line's cells that break its
  // background.
  std::vector<int> breaks() const;

 private:
  // A line has a background of period p when at most a quarter of the
  // cells that have one p columns on differ from it: a defect, a noise cell
  // or a copy's cell costs two, a line of random digits half of them.
  int mostMismatches(int period) const { return (columns_ - period) / 4; }
  // How many cells differ from the cell `period` columns on; once more than
  // mostMismatches(period) do, any number above it.
  int mismatches(int period) const;
  // Finds the background of the line whose bits are at bits_.
  void analyse(std::string_view digits);
  void findBreaks(std::string_view digits, int period);
  // The smallest divisor of `period` that the background's digits repeat
  // with.
  int shortestRepeat(int period) const;

  int columns_ = 0;  // of the last line
  // The forms of the line's packing and counting that the extensions run,
  // chosen once, when the recognition is made.
  void (*pack_)(const char* digits, int count, uint64_t* words);
  int (*mismatches_)(const uint64_t* words, int count, int period, int most);
  void (*ones_)(const uint64_t* words, int count, int period, int* ones);
  std::optional<int> period_;
  std::optional<int> lastPeriod_;  // of the last line that had a background
  // The majority digit of each class, or 0 where its class is split.
  std::vector<char> expected_;
  // The last line's digits as bits, 64 a word, and a word of none after
  // them: packed here, or the caller's.
  std::vector<uint64_t> words_;
  const uint64_t* bits_ = nullptr;
  std::vector<uint32_t> breakBits_;
  bool anyBreak_ = false;
};

}  // namespace testgen

#endif  // RENDER_BACKGROUND_H_
