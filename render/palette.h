// The colours of a drawing. Every pixel holds an index into one palette of at
// most 256 colours: a ramp of greys from white to black for the share of ones
// among the cells a pixel stands for, and after it a few colours of their
// own for marks and frames.

#ifndef RENDER_PALETTE_H_
#define RENDER_PALETTE_H_

#include <array>
#include <cstdint>

namespace testgen {

using ColourIndex = uint8_t;

// The grey ramp takes indices 0 .. kGreySteps.
inline constexpr int kGreySteps = 236;
inline constexpr ColourIndex kPaper = 0;         // white: the background, and zeros
inline constexpr ColourIndex kInk = kGreySteps;  // black: ones, and text

// The colours after the ramp.
enum class Colour : ColourIndex {
  kUpright = kGreySteps + 1,  // marks of upright occurrences
  kHalfTurned,                // marks of half-turned occurrences
  kFrame,                     // frames round the picture and the templates, ticks
  kGrid,                      // lines between cells of an enlarged picture
  // Cells that break the repeating background of their line: a pixel that
  // stands for several cells, one of them such a break, and one with more,
  // as noise makes; a cell drawn on its own, a one and a zero.
  kBreak,
  kBreaks,
  kBreakOne,
  kBreakZero,
  // Where occurrences too many to outline lie, in each orientation and in
  // both: pale, middle and deep, for few, more and many of them, in this
  // order for each.
  kDenseUprightLight,
  kDenseUprightMiddle,
  kDenseUprightDark,
  kDenseHalfTurnedLight,
  kDenseHalfTurnedMiddle,
  kDenseHalfTurnedDark,
  kDenseBothLight,
  kDenseBothMiddle,
  kDenseBothDark,
};
inline constexpr int kPaletteSize = static_cast<int>(Colour::kDenseBothDark) + 1;
static_assert(kPaletteSize <= 256);

constexpr ColourIndex index(Colour colour) { return static_cast<ColourIndex>(colour); }

// Pixels that stand for ones and zeros both are drawn in kMixedGreys greys
// from kLightestMixed to kDarkestMixed, darker with a larger share of ones.
// An odd number of them puts a share of one half on the middle grey.
inline constexpr int kLightestMixed = kGreySteps / 3;
inline constexpr int kDarkestMixed = kGreySteps - kLightestMixed;
inline constexpr int kMixedGreys = 9;

// The grey of a pixel that stands for `cells` cells of which `ones` are ones:
// white for none, black for all, and between them a mixed grey by the share
// of ones, so that a single zero among many ones, or a single one among
// zeros, still shows.
// REQUIRES: 0 <= ones <= cells, cells >= 1.
constexpr ColourIndex greyOf(int ones, int cells) {
  if (ones == 0) return kPaper;
  if (ones == cells) return kInk;
  const int level = (ones * (kMixedGreys - 1) + cells / 2) / cells;
  return static_cast<ColourIndex>(kLightestMixed +
                                  level * (kDarkestMixed - kLightestMixed) / (kMixedGreys - 1));
}

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const Rgb&) const = default;
  auto operator<=>(const Rgb&) const = default;
};

// The colour of every index.
const std::array<Rgb, kPaletteSize>& paletteColours();

}  // namespace testgen

#endif  // RENDER_PALETTE_H_
