#include "render/palette.h"

namespace testgen {

namespace {

std::array<Rgb, kPaletteSize> makeColours() {
  std::array<Rgb, kPaletteSize> colours{};
  for (int step = 0; step <= kGreySteps; ++step) {
    const auto level = static_cast<uint8_t>(255 - (step * 255 + kGreySteps / 2) / kGreySteps);
    colours[step] = {level, level, level};
  }
  // Orange and blue stay apart for most kinds of colour blindness, and both
  // stand out on black, on white and on the greys between.
  colours[index(Colour::kUpright)] = {255, 128, 0};
  colours[index(Colour::kHalfTurned)] = {0, 170, 255};
  colours[index(Colour::kFrame)] = {150, 150, 150};
  colours[index(Colour::kGrid)] = {110, 110, 110};
  // Breaks in a crimson that neither the orange nor the blue of the marks
  // nor any grey is mistaken for, and duller where many crowd a pixel, so
  // that a lone break stands out of noise; a one of them dark, a zero
  // light.
  colours[index(Colour::kBreak)] = {230, 0, 90};
  colours[index(Colour::kBreaks)] = {140, 30, 75};
  colours[index(Colour::kBreakOne)] = {150, 0, 60};
  colours[index(Colour::kBreakZero)] = {255, 140, 185};
  // The tints of dense occurrences: pale, middle and deep forms of the
  // marks' orange and blue, and a violet where both orientations lie.
  colours[index(Colour::kDenseUprightLight)] = {255, 215, 170};
  colours[index(Colour::kDenseUprightMiddle)] = {175, 120, 70};
  colours[index(Colour::kDenseUprightDark)] = {105, 50, 0};
  colours[index(Colour::kDenseHalfTurnedLight)] = {175, 222, 255};
  colours[index(Colour::kDenseHalfTurnedMiddle)] = {70, 125, 175};
  colours[index(Colour::kDenseHalfTurnedDark)] = {0, 55, 105};
  colours[index(Colour::kDenseBothLight)] = {222, 195, 255};
  colours[index(Colour::kDenseBothMiddle)] = {135, 100, 180};
  colours[index(Colour::kDenseBothDark)] = {65, 25, 110};
  return colours;
}

}  // namespace

const std::array<Rgb, kPaletteSize>& paletteColours() {
  static const std::array<Rgb, kPaletteSize> colours = makeColours();
  return colours;
}

}  // namespace testgen
