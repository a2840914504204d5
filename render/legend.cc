#include "render/legend.h"

#include <string>
#include <string_view>

#include "render/font.h"
#include "render/palette.h"
#include "render/text_style.h"

namespace testgen {

namespace {

// The table: the template's number, then each orientation's count with room
// for the mark of one left unoutlined; in a region the file's counts after
// a gap.
constexpr int kNumberWidth = 3;
constexpr int kCountWidth = 12;
constexpr int kFlagWidth = 2;
constexpr int kFileGap = 2;
constexpr int kTableWidth = kNumberWidth + 2 * (kCountWidth + kFlagWidth);
constexpr int kRegionTableWidth = kTableWidth + kFileGap + 2 * kCountWidth;
// The longest line of the keys, in characters, and the lines besides the
// templates': the title, one or two heads, the note on unoutlined ones, a
// gap, three keys, a gap, the two scales and two lines on the greys, and
// the line of the one template shown.
constexpr int kKeyCharacters = 44;
constexpr int kLinesBesideTemplates = 15;
// A key's swatch: this many characters wide, with a gap after it.
constexpr int kSwatchCharacters = 2;

std::string padded(const std::string& text, int width) {
  const int pad = width - static_cast<int>(text.size());
  return pad > 0 ? std::string(static_cast<size_t>(pad), ' ') + text : text;
}

// Two characters follow the count with or without the mark, so the next column does not shift.
std::string countCell(uint64_t count, bool unmarked) {
  return padded(std::to_string(count), kCountWidth) + (unmarked ? " *" : "  ");
}

// "rows 1-100000, 30 per pixel", "columns 1-50, 16 pixels each".
std::string scaleLine(const char* what, const Axis& axis) {
  std::string line = std::string(what) + " " + std::to_string(axis.cells().first) + "-" +
                     std::to_string(axis.cells().last) + ", ";
  if (axis.cellsPerPixel() > 1) return line + std::to_string(axis.cellsPerPixel()) + " per pixel";
  if (axis.pixelsPerCell() == 1) return line + "1 pixel each";
  return line + std::to_string(axis.pixelsPerCell()) + " pixels each";
}

}  // namespace

int legendWidth(bool region) {
  return textWidthOf(std::max(region ? kRegionTableWidth : kTableWidth, kKeyCharacters));
}

int legendHeight(int templates) { return (templates + kLinesBesideTemplates) * kLineHeight; }

void drawLegend(Canvas& canvas, Point at, const std::vector<TemplateTally>& tallies,
                const Axis& rows, const Axis& columns, const LegendFacts& facts) {
  int y = at.y;
  const auto text = [&](int column, std::string_view words, ColourIndex colour) {
    drawText(canvas, at.x + column * kTextAdvance, y, words, colour, kText);
  };
  const auto line = [&](const std::string& words) {
    text(0, words, kInk);
    y += kLineHeight;
  };
  // A right-aligned head ending at character `end`.
  const auto head = [&](std::string_view words, int end, ColourIndex colour) {
    text(end - static_cast<int>(words.size()), words, colour);
  };
  constexpr int kUprightEnd = kNumberWidth + kCountWidth;  // in characters
  constexpr int kHalfTurnedEnd = kUprightEnd + kFlagWidth + kCountWidth;
  constexpr int kFileUprightEnd = kTableWidth + kFileGap + kCountWidth;
  constexpr int kFileHalfTurnedEnd = kFileUprightEnd + kCountWidth;

  if (facts.region) {
    line("Occurrences reaching into the region");
    head("in the region", kHalfTurnedEnd, kInk);
    head("in the file", kFileHalfTurnedEnd, kInk);
    y += kLineHeight;
  } else {
    line("Occurrences in the file");
  }
  // The column heads, in the colours of the outlines, are the key to them.
  head("k", kNumberWidth, kInk);
  head("upright", kUprightEnd, index(Colour::kUpright));
  head("half-turned", kHalfTurnedEnd, index(Colour::kHalfTurned));
  if (facts.region) {
    head("upright", kFileUprightEnd, index(Colour::kUpright));
    head("half-turned", kFileHalfTurnedEnd, index(Colour::kHalfTurned));
  }
  y += kLineHeight;

  bool anyUnmarked = false;
  for (size_t k = 1; k <= tallies.size(); ++k) {
    const TemplateTally& tally = tallies[k - 1];
    anyUnmarked = anyUnmarked || tally.uprightUnmarked || tally.halfTurnedUnmarked;
    // The one template shown is pointed at.
    const bool chosen = facts.only && *facts.only == static_cast<int>(k);
    std::string number = std::to_string(k);
    if (chosen) number.insert(number.begin(), '>');
    std::string words = padded(number, kNumberWidth) +
                        countCell(tally.upright, tally.uprightUnmarked) +
                        countCell(tally.halfTurned, tally.halfTurnedUnmarked);
    if (facts.region) {
      words += std::string(kFileGap, ' ') + padded(std::to_string(tally.fileUpright), kCountWidth) +
               padded(std::to_string(tally.fileHalfTurned), kCountWidth);
    }
    line(words);
  }
  line(anyUnmarked ? "* more than " + std::to_string(facts.markLimit) +
                         (facts.region ? " here: dotted" : ": mapped") + ", not outlined"
                   : "");
  y += kLineHeight;

  // The keys: a swatch, then what it stands for.
  const int swatch = textWidthOf(kSwatchCharacters) - 4;
  const int swatchTop = kTextHeight / 4;
  const int swatchHeight = kTextHeight / 2;
  const auto key = [&](std::initializer_list<ColourIndex> colours, const std::string& words) {
    const int part = swatch / static_cast<int>(colours.size());
    int x = at.x;
    for (const ColourIndex colour : colours) {
      canvas.fill({x, y + swatchTop, part, swatchHeight}, colour);
      x += part;
    }
    text(kSwatchCharacters + 1, words, kInk);
    y += kLineHeight;
  };
  if (facts.region) {
    key({index(Colour::kBreakOne), index(Colour::kBreakZero)}, "a cell that breaks its line's pattern");
  } else {
    key({index(Colour::kBreak), index(Colour::kBreaks)}, "a break of a line's pattern, several");
  }
  key({index(Colour::kDenseUprightMiddle), index(Colour::kDenseHalfTurnedMiddle),
       index(Colour::kDenseBothMiddle)},
      facts.region ? "dots where * lie: upright, half, both" : "map of where * lie, deeper if more");
  key({index(Colour::kUpright), index(Colour::kHalfTurned)}, "both orientations, same cells");
  y += kLineHeight;
  line(scaleLine("rows", rows));
  line(scaleLine("columns", columns));
  if (rows.cellsPerPixel() > 1 || columns.cellsPerPixel() > 1) {
    line("white zeros only, black ones only,");
    line("grey both, darker with more ones");
  } else {
    line("ones black, zeros white; breaks");
    line("of the pattern dark or light red");
  }
  if (facts.only) line("outlined: template " + std::to_string(*facts.only) + " only");
}

}  // namespace testgen
