// The text of a drawing, set in DejaVu Sans Mono: its glyphs were
// rasterised by FreeType, anti-aliased, when the program was built
// (render/glyph_baker.cc), and are compiled in, so that drawing text needs
// neither a font file nor a font library. Every character of the font
// advances as far, so a line's width is its characters' count times the
// advance. Letters with descenders reach below the baseline as in print.
// Characters outside printable ASCII are drawn as "?".

#ifndef RENDER_FONT_H_
#define RENDER_FONT_H_

#include <string_view>

#include "render/baked_glyph.h"
#include "render/canvas.h"
#include "render/glyph_tables.h"
#include "render/palette.h"

namespace testgen {

// The sizes that text is drawn at: that of titles, numbers and the legend,
// and a smaller one for the numbers inside the outlines of a region.
enum class TextSize { kNormal, kSmall };

constexpr const baked::BakedFace& faceOf(TextSize size) {
  return size == TextSize::kNormal ? baked::kNormal : baked::kSmall;
}

// The step from one character to the next, and the height of a line's box:
// from the top of the highest glyph to the bottom of the lowest descender.
constexpr int textAdvance(TextSize size) { return faceOf(size).advance; }
constexpr int textHeight(TextSize size) { return faceOf(size).ascent + faceOf(size).descent; }
constexpr int textWidth(int characters, TextSize size) { return characters * textAdvance(size); }

// Draws `text` with the top left corner of its line's box at (x, y). Text
// in ink is blended into the greys under it, darkening them by each pixel's
// coverage; text in another colour takes the pixels that its glyphs mostly
// cover.
void drawText(Canvas& canvas, int x, int y, std::string_view text, ColourIndex colour,
              TextSize size);

}  // namespace testgen

#endif  // RENDER_FONT_H_
