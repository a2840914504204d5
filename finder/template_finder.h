// Finds every exact occurrence of the templates of a test file in its
// picture, upright and half-turned, in one pass over the picture lines. The
// finder keeps a window of its last lines and the templates, never the
// picture, and its work per picture cell does not grow with the template side
// nor with the number of occurrences.
//
// Use:
//   TemplateFinder finder(columns, side, templateLines);
//   finder.setListed(3, Orientation::kHalfTurned, true);  // optional
//   for each picture line, in order:
//     for (const Occurrence& o : finder.addLine(digits)) ...  // listed ones only
//   finder.count(k, orientation)  // every occurrence, listed or not

#ifndef FINDER_TEMPLATE_FINDER_H_
#define FINDER_TEMPLATE_FINDER_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/orientation.h"
#include "cpu/extensions.h"
#include "finder/digit_bits.h"

namespace testgen {

// One place where a template lies in the picture.
struct Occurrence {
  int16_t k;  // the template, 1..K
  Orientation orientation;
  int32_t row;     // the picture line of its top-left cell, 1..N
  int16_t column;  // the column of its top-left cell, 1..M

  bool operator==(const Occurrence&) const = default;
};

class TemplateFinder {
 public:
  // `templateLines` are the K * S template lines as the file gives them: the
  // S lines of template 1, then those of template 2, and so on, each of S
  // digits "0" and "1". `columns` is M, the digits of every picture line.
  // The finder's kernels are chosen once, here, from `extensions`
  // (finder/finder_kernels.h); tests pass each level.
  // REQUIRES: 1 <= columns <= kMaxColumns, 1 <= side <= kMaxSide, and
  //   templateLines holds K * side lines of `side` digits, 1 <= K <= kMaxTemplates.
  TemplateFinder(int columns, int side, std::span<const std::string> templateLines,
                 Extensions extensions = processorExtensions());
  ~TemplateFinder();
  TemplateFinder(const TemplateFinder&) = delete;
  TemplateFinder& operator=(const TemplateFinder&) = delete;

  int templates() const;  // K

  // Which occurrences addLine() returns. At first none are listed; counts
  // are kept for all in any case. A change applies from the next line on,
  // and a template and orientation that is not listed costs what counting
  // costs.
  void listAll(bool listed);
  void setListed(int k, Orientation orientation, bool listed);
  bool listed(int k, Orientation orientation) const;
  // While paused, addLine() lists nothing, whatever is listed, and costs
  // what counting costs; what is listed stays set for when listing resumes.
  // Unlike a change of what is listed, a pause costs nothing, so that a
  // caller can list on some lines only. It applies from the next line on.
  void pauseListing(bool paused);

  // Feeds the next picture line, line 1 first: its M digits. Returns the
  // listed occurrences that this line completes, those whose bottom row it is
  // (their row is the line's number minus S plus 1), ordered by column, then
  // template, upright before half-turned; this order, line after line, is
  // the order of row, column, template and orientation. The span is valid
  // until the next call.
  // REQUIRES: digits.size() == columns, every byte "0" or "1".
  std::span<const Occurrence> addLine(std::string_view digits);
  // The same, with the line's digits packed as packDigits packs them
  // (finder/digit_bits.h), by a caller that has them so.
  std::span<const Occurrence> addPackedLine(std::span<const uint64_t, kRowWords> bits);

  // The picture lines fed so far.
  int32_t lines() const;

  // The occurrences of template k in `orientation` that the lines fed so far
  // hold, listed or not. All occurrences count, overlapping ones too, and a
  // template equal to its own half-turn counts in both orientations. Takes a
  // pass over the columns: meant for the end of the picture.
  uint64_t count(int k, Orientation orientation) const;

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace testgen

#endif  // FINDER_TEMPLATE_FINDER_H_
