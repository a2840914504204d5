// The one size of text in a drawing's titles, numbers and legend, in lines
// this far apart.

#ifndef RENDER_TEXT_STYLE_H_
#define RENDER_TEXT_STYLE_H_

#include "render/font.h"

namespace testgen {

inline constexpr TextSize kText = TextSize::kNormal;
inline constexpr int kTextHeight = textHeight(kText);
inline constexpr int kTextAdvance = textAdvance(kText);
inline constexpr int kLineHeight = kTextHeight + 3;
// The width of `characters` characters.
constexpr int textWidthOf(int characters) { return textWidth(characters, kText); }

}  // namespace testgen

#endif  // RENDER_TEXT_STYLE_H_
