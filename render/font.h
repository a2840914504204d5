// A small bitmap font built into the program: every printable ASCII
// character as 5 x 7 dots, drawn at a whole-numbered scale. Any other byte
// is drawn as "?".

#ifndef RENDER_FONT_H_
#define RENDER_FONT_H_

#include <string_view>

#include "render/canvas.h"
#include "render/palette.h"

namespace testgen {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
// Each character takes its glyph and one column of space after it.
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Whether the dot in `column` (0..4, from the left) and `row` (0..6, from
// the top) of `character`'s glyph is set.
bool glyphDot(char character, int column, int row);

// The width in pixels of `characters` characters at `scale`, the space
// after the last one not counted.
constexpr int textWidth(int characters, int scale) {
  return characters == 0 ? 0 : (characters * kGlyphAdvance - 1) * scale;
}

// Draws `text` with its top left corner at (x, y); each dot is a square of
// `scale` x `scale` pixels.
void drawText(Canvas& canvas, int x, int y, std::string_view text, ColourIndex colour, int scale);

}  // namespace testgen

#endif  // RENDER_FONT_H_
