// The form of the glyph tables that the build rasterises from a font
// (render/glyph_baker.cc) and compiles into the program.

#ifndef RENDER_BAKED_GLYPH_H_
#define RENDER_BAKED_GLYPH_H_

#include <cstdint>

namespace testgen::baked {

// The first and the last character that have a glyph, in the tables' order.
inline constexpr char kFirstCharacter = ' ';
inline constexpr char kLastCharacter = '~';

struct BakedGlyph {
  int16_t left;    // from the pen position to the bitmap's first column
  int16_t top;     // from the baseline up to the bitmap's first row
  int16_t width;
  int16_t height;
  uint32_t offset;  // of the bitmap's first byte in the coverage table, row by row
};

// One size of the font: every glyph from kFirstCharacter to kLastCharacter.
struct BakedFace {
  int advance;  // the pen's step from one character to the next
  int ascent;   // the highest a glyph reaches above the baseline, in pixels
  int descent;  // the lowest a glyph reaches below it
  const BakedGlyph* glyphs;
  const uint8_t* coverage;  // 0 for none to 255 for all of a pixel
};

}  // namespace testgen::baked

#endif  // RENDER_BAKED_GLYPH_H_
