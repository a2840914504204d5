#include "render/font.h"

#include <algorithm>

namespace testgen {

namespace {

// A pixel of text in a colour other than ink is drawn where its glyph
// covers at least this much of it, out of 255.
constexpr int kCoveredEnough = 110;

const baked::BakedGlyph& glyphOf(const baked::BakedFace& face, char character) {
  if (character < baked::kFirstCharacter || character > baked::kLastCharacter) character = '?';
  return face.glyphs[character - baked::kFirstCharacter];
}

}  // namespace

void drawText(Canvas& canvas, int x, int y, std::string_view text, ColourIndex colour,
              TextSize size) {
  const baked::BakedFace& face = faceOf(size);
  const int baseline = y + face.ascent;
  for (const char character : text) {
    const baked::BakedGlyph& glyph = glyphOf(face, character);
    const uint8_t* coverage = face.coverage + glyph.offset;
    for (int row = 0; row < glyph.height; ++row) {
      const int py = baseline - glyph.top + row;
      for (int column = 0; column < glyph.width; ++column) {
        const int covered = coverage[row * glyph.width + column];
        const int px = x + glyph.left + column;
        if (covered == 0 || !canvas.contains(px, py)) continue;
        const ColourIndex under = canvas.at(px, py);
        if (colour == kInk && under <= kInk) {
          // Greys are indices of the ramp, darker with larger ones.
          const int grey = (covered * kGreySteps + 127) / 255;
          canvas.set(px, py, static_cast<ColourIndex>(std::max<int>(under, grey)));
        } else if (covered >= kCoveredEnough) {
          canvas.set(px, py, colour);
        }
      }
    }
    x += face.advance;
  }
}

}  // namespace testgen
