#include "render/layout.h"

#include <algorithm>

#include "render/axis_labels.h"
#include "render/legend.h"
#include "render/text_style.h"

namespace testgen {

namespace {

constexpr int kMargin = 16;      // round the whole image
constexpr int kSectionGap = 20;  // below the title and below the strip
constexpr int kLegendGap = 32;   // between the picture and the legend
constexpr int kFrame = 1;        // round the picture and each template

// The overview draws a picture of many columns one pixel to a column and
// widens one of few columns to about this width, each cell no wider than
// kLargestZoom pixels. A template in the strip is about kStripTemplateSide
// pixels wide.
constexpr int kOverviewWidth = 1000;
constexpr int kLargestZoom = 16;
constexpr int kStripTemplateSide = 150;
constexpr int kSmallestStripCell = 2;
constexpr int kLargestStripCell = 12;
constexpr int kStripColumnGap = 16;
constexpr int kStripRowGap = 12;
constexpr int kStripLabelHeight = kTextHeight + 4;

// Regions with cells of at least this many pixels have lines between them and
// numbered outlines;
// outlines grow one pixel thicker for every kScalePerMarkPixel pixels of a cell.
constexpr int kSmallestGridScale = 8;
constexpr int kScalePerMarkPixel = 6;

std::string spanText(const CellSpan& span) {
  return std::to_string(span.first) + ":" + std::to_string(span.last);
}

// The requested rows or columns of a region, checked against the picture.
std::optional<CellSpan> regionSpan(const std::optional<CellSpan>& requested, int count,
                                   const char* what, std::string* error) {
  if (!requested) return CellSpan{1, count};
  if (requested->first < 1 || requested->first > requested->last || requested->last > count) {
    *error = std::string(what) + " " + spanText(*requested) +
             " do not lie within the picture, whose " + what + " are 1:" + std::to_string(count);
    return std::nullopt;
  }
  return requested;
}

}  // namespace

std::optional<Layout> layOut(const FileHeader& header, const std::optional<RegionRequest>& region,
                             std::string* error) {
  const int templates = header.templates;
  const int side = header.side;
  std::optional<CellSpan> rowSpan = CellSpan{1, header.rows};
  std::optional<CellSpan> columnSpan = CellSpan{1, header.columns};
  if (region) {
    rowSpan = regionSpan(region->rows, header.rows, "rows", error);
    if (!rowSpan) return std::nullopt;
    columnSpan = regionSpan(region->columns, header.columns, "columns", error);
    if (!columnSpan) return std::nullopt;
  }

  const Point title{kMargin, kMargin};
  int top = title.y + kTextHeight + kSectionGap;

  // Everything beside the picture is the same whatever its scale.
  const int pictureX = kMargin + rowLabelsWidth(rowSpan->last);
  const int besidePicture = pictureX + kFrame + kLegendGap + legendWidth() + kMargin;

  // The strip wraps at the width of the picture and the legend.
  int stripCell = 0;
  std::vector<TemplatePlace> places;
  if (!region) {
    stripCell = std::clamp(kStripTemplateSide / side, kSmallestStripCell, kLargestStripCell);
    const int boxWidth = side * stripCell + 2 * kFrame;
    const int boxHeight = kStripLabelHeight + side * stripCell + 2 * kFrame;
    const int pictureWidth =
        std::clamp(kOverviewWidth / header.columns, 1, kLargestZoom) * header.columns;
    const int room = besidePicture + pictureWidth - 2 * kMargin;
    const int perRow = std::max(1, (room + kStripColumnGap) / (boxWidth + kStripColumnGap));
    for (int k = 0; k < templates; ++k) {
      const int x = kMargin + (k % perRow) * (boxWidth + kStripColumnGap);
      const int y = top + (k / perRow) * (boxHeight + kStripRowGap);
      places.push_back({{x, y}, {x + kFrame, y + kStripLabelHeight + kFrame}});
    }
    const int stripRows = (templates + perRow - 1) / perRow;
    top += stripRows * boxHeight + (stripRows - 1) * kStripRowGap + kSectionGap;
  }

  const Rect room{pictureX + kFrame, top + columnLabelsHeight(), 0, 0};
  const int heightRoom = kMaxImageSide - kMargin - kFrame - room.y;
  const int widthRoom = kMaxImageSide - besidePicture - kFrame;

  std::optional<Axis> rows;
  std::optional<Axis> columns;
  int markThickness = 1;
  bool largeCells = false;
  if (!region) {
    const int columnZoom = std::clamp(kOverviewWidth / header.columns, 1, kLargestZoom);
    columns = Axis::enlarging(*columnSpan, columnZoom);
    // Cells are never taller than wide; when the rows do not fit, several
    // share a pixel.
    if (header.rows <= heightRoom) {
      rows = Axis::enlarging(*rowSpan, std::min(columnZoom, heightRoom / header.rows));
    } else {
      rows = Axis::reducing(*rowSpan, (header.rows + heightRoom - 1) / heightRoom);
    }
  } else {
    const int largestRowScale = heightRoom / rowSpan->count();
    const int largestColumnScale = widthRoom / columnSpan->count();
    const int largest = std::min(largestRowScale, largestColumnScale);
    int scale = std::min(largest, kLargestChosenScale);
    if (region->scale) {
      scale = *region->scale;
      if (scale > largest) {
        *error = "a region of " + std::to_string(rowSpan->count()) + " rows and " +
                 std::to_string(columnSpan->count()) + " columns at scale " +
                 std::to_string(scale) + " does not fit in " + std::to_string(kMaxImageSide) +
                 " x " + std::to_string(kMaxImageSide) + " pixels; at scale " +
                 std::to_string(scale) + " at most " + std::to_string(heightRoom / scale) +
                 " rows and " + std::to_string(widthRoom / scale) + " columns fit";
        return std::nullopt;
      }
    } else if (scale < 1) {
      *error = "a region of " + std::to_string(rowSpan->count()) + " rows and " +
               std::to_string(columnSpan->count()) +
               " columns is too large to draw cell by cell; at most " + std::to_string(heightRoom) +
               " rows and " + std::to_string(widthRoom) + " columns fit";
      return std::nullopt;
    }
    rows = Axis::enlarging(*rowSpan, scale);
    columns = Axis::enlarging(*columnSpan, scale);
    markThickness = 1 + scale / kScalePerMarkPixel;
    largeCells = scale >= kSmallestGridScale;
  }

  const Rect picture{room.x, room.y, columns->pixels(), rows->pixels()};
  const Point legend{picture.right() + kFrame + kLegendGap, picture.y};
  int width = legend.x + legendWidth() + kMargin;
  for (const TemplatePlace& place : places) {
    width = std::max(width, place.cells.x + side * stripCell + kFrame + kMargin);
  }
  const int height =
      std::max(picture.bottom() + kFrame + kMargin, legend.y + legendHeight(templates) + kMargin);
  return Layout{width, height,   title,  stripCell,     std::move(places), picture,
                *rows, *columns, legend, markThickness, largeCells};
}

}  // namespace testgen
