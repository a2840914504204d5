#include "render/axis_labels.h"

#include <algorithm>
#include <string>

#include "render/font.h"
#include "render/text_style.h"

namespace testgen {

namespace {

constexpr int kTickLength = 5;
constexpr int kTickGap = 3;  // between a number and its tick
constexpr int kFrame = 1;    // the frame round the picture
// Row numbers stand one above another, column numbers side by side, where a
// number of six digits needs more room.
constexpr int kRowSpacing = 3 * kLineHeight;
constexpr int kColumnSpacing = textWidthOf(8);

int digits(int number) { return static_cast<int>(std::to_string(number).size()); }

// The middle pixel of `cell`. REQUIRES: the axis contains it.
int centreOf(const Axis& axis, int cell) {
  const PixelSpan span = *axis.pixelsOf({cell, cell});
  return (span.begin + span.end - 1) / 2;
}

}  // namespace

int rowLabelsWidth(int largestRow) {
  return textWidthOf(digits(largestRow)) + kTickGap + kTickLength + kFrame;
}

int columnLabelsHeight() { return kTextHeight + kTickGap + kTickLength + kFrame; }

std::vector<int> labelledCells(const Axis& axis, int spacing) {
  // Cells `count` apart lie count * pixelsPerCell / cellsPerPixel pixels apart.
  const long long pixels = axis.pixelsPerCell();
  const long long cells = axis.cellsPerPixel();
  const auto farEnough = [&](long long count) { return count * pixels >= spacing * cells; };
  long long step = 1;
  for (long long base = 1; !farEnough(step); base *= 10) {
    for (const long long factor : {1, 2, 5}) {
      step = base * factor;
      if (farEnough(step)) break;
    }
  }
  const CellSpan span = axis.cells();
  std::vector<int> labelled{span.first};
  for (long long cell = (span.first / step + 1) * step; cell <= span.last; cell += step) {
    if (farEnough(cell - span.first)) labelled.push_back(static_cast<int>(cell));
  }
  return labelled;
}

void drawRowLabels(Canvas& canvas, const Axis& rows, const Rect& picture) {
  const int tickX = picture.x - kFrame - kTickLength;
  for (const int row : labelledCells(rows, kRowSpacing)) {
    const int y = picture.y + centreOf(rows, row);
    canvas.horizontalLine(tickX, y, kTickLength, index(Colour::kFrame));
    const std::string text = std::to_string(row);
    drawText(canvas, tickX - kTickGap - textWidthOf(static_cast<int>(text.size())),
             y - kTextHeight / 2, text, kInk, kText);
  }
}

void drawColumnLabels(Canvas& canvas, const Axis& columns, const Rect& picture) {
  const int tickY = picture.y - kFrame - kTickLength;
  for (const int column : labelledCells(columns, kColumnSpacing)) {
    const int x = picture.x + centreOf(columns, column);
    canvas.verticalLine(x, tickY, kTickLength, index(Colour::kFrame));
    const std::string text = std::to_string(column);
    // Centred on its tick, unless that would take it past the image's edge.
    const int textWidth = textWidthOf(static_cast<int>(text.size()));
    const int left = std::min(x - textWidth / 2, canvas.width() - 1 - textWidth);
    drawText(canvas, left, tickY - kTickGap - kTextHeight, text, kInk, kText);
  }
}

}  // namespace testgen
