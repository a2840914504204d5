// The one size of text in a drawing: the font at this scale, in lines this
// far apart.

#ifndef RENDER_TEXT_STYLE_H_
#define RENDER_TEXT_STYLE_H_

#include "render/font.h"

namespace testgen {

inline constexpr int kTextScale = 2;
inline constexpr int kTextHeight = kGlyphHeight * kTextScale;
inline constexpr int kLineHeight = kTextHeight + 3 * kTextScale;
// The width of `characters` characters.
constexpr int textWidthOf(int characters) { return textWidth(characters, kTextScale); }

}  // namespace testgen

#endif  // RENDER_TEXT_STYLE_H_
