#include "render/font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "render/palette.h"
#include "render/text_style.h"

namespace testgen {

namespace {

// The lowest and highest rows that a character's ink reaches when drawn
// with its line's box at the top of a canvas.
struct InkRows {
  int top = -1;
  int bottom = -1;
};

InkRows inkOf(std::string_view text, TextSize size = kText) {
  Canvas canvas(textWidth(static_cast<int>(text.size()), size) + 4, textHeight(size) + 4);
  drawText(canvas, 2, 2, text, kInk, size);
  InkRows rows;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.at(x, y) == kPaper) continue;
      if (rows.top < 0) rows.top = y;
      rows.bottom = y;
    }
  }
  return rows;
}

// Letters with descenders reach below the baseline, where the others stand;
// capitals and ascenders reach above the small letters; everything stays in
// its line's box.
TEST(FontTest, DescendersReachBelowTheLine) {
  for (const TextSize size : {TextSize::kNormal, TextSize::kSmall}) {
    const InkRows base = inkOf("xo", size);
    for (const char* letter : {"g", "p", "y", "j", "q"}) {
      EXPECT_GT(inkOf(letter, size).bottom, base.bottom + 1) << letter;
    }
    for (const char* letter : {"a", "e", "r", "x"}) {
      EXPECT_EQ(inkOf(letter, size).bottom, base.bottom) << letter;
    }
    for (const char* letter : {"H", "d", "l", "1"}) {
      EXPECT_LT(inkOf(letter, size).top, base.top) << letter;
    }
    const InkRows all = inkOf("Hgjpqy|_", size);
    EXPECT_GE(all.top, 2);
    EXPECT_LT(all.bottom, 2 + textHeight(size));
  }
}

// Every printable character has a glyph of its own, anti-aliased; others
// are drawn as "?".
TEST(FontTest, EveryPrintableCharacterHasItsGlyph) {
  const auto pixelsOf = [](std::string_view text) {
    Canvas canvas(textWidth(static_cast<int>(text.size()), kText), textHeight(kText));
    drawText(canvas, 0, 0, text, kInk, kText);
    std::string pixels;
    bool grey = false;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        pixels += static_cast<char>(canvas.at(x, y));
        grey = grey || (canvas.at(x, y) != kPaper && canvas.at(x, y) != kInk);
      }
    }
    return std::pair{pixels, grey};
  };
  const std::string blank = pixelsOf(" ").first;
  std::set<std::string> seen;
  for (char c = '!'; c <= '~'; ++c) {
    const auto [pixels, grey] = pixelsOf(std::string(1, c));
    EXPECT_NE(pixels, blank) << c;
    EXPECT_TRUE(seen.insert(pixels).second) << c << " looks like another character";
    EXPECT_TRUE(grey) << c;
  }
  EXPECT_EQ(pixelsOf("\xc3").first, pixelsOf("?").first);
}

}  // namespace

}  // namespace testgen
