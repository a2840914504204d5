#include "render/legend.h"

#include <string>
#include <string_view>

#include "render/font.h"
#include "render/text_style.h"

namespace testgen {

namespace {

// The table: the template's number, then each orientation's count with room
// for the mark of one left unmarked.
constexpr int kNumberWidth = 3;
constexpr int kCountWidth = 11;
constexpr int kFlagWidth = 2;
constexpr int kLegendCharacters = 34;  // the longest line, the scale of a region's rows
constexpr int kLinesBesideTemplates = 8;

std::string padded(const std::string& text, int width) {
  const int pad = width - static_cast<int>(text.size());
  return pad > 0 ? std::string(static_cast<size_t>(pad), ' ') + text : text;
}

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

int legendWidth() { return textWidthOf(kLegendCharacters); }

int legendHeight(int templates) { return (templates + kLinesBesideTemplates) * kLineHeight; }

void drawLegend(Canvas& canvas, Point at, const std::vector<TemplateTally>& tallies,
                const Axis& rows, const Axis& columns, int markLimit, bool region) {
  int y = at.y;
  auto line = [&](const std::string& text) {
    drawText(canvas, at.x, y, text, kInk, kText);
    y += kLineHeight;
  };
  line("Occurrences found");

  // The column heads, in the colours of their marks, are the key to them;
  // each stands right-aligned over its counts.
  constexpr std::string_view kUprightHead = "upright";
  constexpr std::string_view kHalfTurnedHead = "half-turned";
  constexpr int kUprightEnd = kNumberWidth + kCountWidth;  // in characters
  constexpr int kHalfTurnedEnd = kUprightEnd + kFlagWidth + kCountWidth;
  const auto head = [&](std::string_view text, int end, ColourIndex colour) {
    const int start = end - static_cast<int>(text.size());
    drawText(canvas, at.x + start * kTextAdvance, y, text, colour, kText);
  };
  head("k", kNumberWidth, kInk);
  head(kUprightHead, kUprightEnd, index(Colour::kUpright));
  head(kHalfTurnedHead, kHalfTurnedEnd, index(Colour::kHalfTurned));
  y += kLineHeight;

  bool anyUnmarked = false;
  for (size_t k = 1; k <= tallies.size(); ++k) {
    const TemplateTally& tally = tallies[k - 1];
    anyUnmarked = anyUnmarked || tally.uprightUnmarked || tally.halfTurnedUnmarked;
    line(padded(std::to_string(k), kNumberWidth) + countCell(tally.upright, tally.uprightUnmarked) +
         countCell(tally.halfTurned, tally.halfTurnedUnmarked));
  }
  line(anyUnmarked
           ? "* more than " + std::to_string(markLimit) + (region ? " here" : "") + ": unmarked"
           : "");
  y += kLineHeight;
  line(scaleLine("rows", rows));
  line(scaleLine("columns", columns));
  if (rows.cellsPerPixel() > 1 || columns.cellsPerPixel() > 1) {
    line("white zeros only, black ones only,");
    line("grey both, darker with more ones");
  } else {
    line("ones black, zeros white");
  }
}

}  // namespace testgen
