#include "render/layout.h"

#include <algorithm>

#include "render/axis_labels.h"
#include "render/legend.h"
#include "render/occurrence_density.h"
#include "render/text_style.h"

namespace testgen {

namespace {

constexpr int kMargin = 16;      // round the whole image
constexpr int kSectionGap = 20;  // below the title and below the strip
constexpr int kLegendGap = 32;   // between the picture and the legend
constexpr int kMapGap = 16;      // between the picture and the map beside it
constexpr int kFrame = 1;        // round the picture and each template

// The overview draws a picture of many columns one pixel to a column and
// widens one of few columns to about this width, each cell no wider than
// kLargestZoom pixels. A template in the strip is about kStripTemplateSide
// pixels wide. The overview's image is lower than any image may be: the
// time to write an image grows with its pixels, and at this height a
// picture of the most rows still shows its bands, backgrounds and copies.
constexpr int kOverviewWidth = 1000;
constexpr int kOverviewHeight = 2000;
constexpr int kLargestZoom = 16;
constexpr int kLeastPictureHeight = 400;
constexpr int kStripTemplateSide = 150;
constexpr int kSmallestStripCell = 2;
constexpr int kLargestStripCell = 12;
constexpr int kStripColumnGap = 16;
constexpr int kStripRowGap = 12;
constexpr int kStripLabelHeight = kTextHeight + 4;

// Regions with cells of at least this many pixels have lines between them
// and numbered outlines; outlines grow one pixel thicker for every
// kScalePerMarkPixel pixels of a cell.
constexpr int kSmallestGridScale = 8;
constexpr int kScalePerMarkPixel = 6;

std::string spanText(const CellSpan& span) {
  return std::to_string(span.first) + ":" + std::to_string(span.last);
}

// The requested rows or columns of a region, checked against the picture.
std::optional<CellSpan> regionSpan(const std::optional<CellSpan>& requested, int count,
                                   const char* what, std::string* error) {
  if (!requested) return CellSpan{1, count};
  if (requested->first > requested->last) {
    *error = std::string(what) + " " + spanText(*requested) + " are reversed: FIRST must not lie past LAST, as in " +
             spanText({requested->last, requested->first});
    return std::nullopt;
  }
  if (requested->first < 1 || requested->last > count) {
    *error = std::string(what) + " " + spanText(*requested) +
             " do not lie within the picture, whose " + what + " are 1:" + std::to_string(count);
    return std::nullopt;
  }
  return requested;
}

}  // namespace

namespace {

// The strip of `templates` templates of `side` cells, `cell` pixels each,
// wrapped at `room` pixels, from (x, y) on; returns its height.
int layOutStrip(int templates, int side, int cell, int room, int x, int y,
                std::vector<TemplatePlace>* places) {
  const int boxWidth = side * cell + 2 * kFrame;
  const int boxHeight = kStripLabelHeight + side * cell + 2 * kFrame;
  const int perRow = std::max(1, (room + kStripColumnGap) / (boxWidth + kStripColumnGap));
  if (places != nullptr) {
    for (int k = 0; k < templates; ++k) {
      const int left = x + (k % perRow) * (boxWidth + kStripColumnGap);
      const int top = y + (k / perRow) * (boxHeight + kStripRowGap);
      places->push_back({{left, top}, {left + kFrame, top + kStripLabelHeight + kFrame}});
    }
  }
  const int rows = (templates + perRow - 1) / perRow;
  return rows * boxHeight + (rows - 1) * kStripRowGap;
}

// The overview: the title, then the strip with the legend on its right, then
// the picture, as wide as its columns allow and as high as the rest of the
// image leaves, with every row in it; `scale` times as wide and, within the
// bound of any image, as high.
std::optional<Layout> layOutOverview(const FileHeader& header, int scale, std::string* error) {
  const int templates = header.templates;
  const int side = header.side;
  const Point title{kMargin, kMargin};
  const int top = title.y + kTextHeight + kSectionGap;

  const int plainZoom = std::clamp(kOverviewWidth / header.columns, 1, kLargestZoom);
  const int columnZoom = plainZoom * scale;
  const Axis columns = Axis::enlarging({1, header.columns}, columnZoom);
  const int pictureX = kMargin + rowLabelsWidth(header.rows) + kFrame;
  // The picture, then the map, each framed.
  const auto besideWidth = [](int pictureWidth) {
    return pictureWidth + kFrame + kMapGap + 2 * kFrame + OccurrenceDensity::mapWidth(pictureWidth);
  };
  const int widthRoom = kMaxImageSide - pictureX - kFrame - kMargin;
  if (besideWidth(columns.pixels()) > widthRoom) {
    int fits = 1;
    while (besideWidth((fits + 1) * plainZoom * header.columns) <= widthRoom) ++fits;
    *error = "an overview of " + std::to_string(header.columns) + " columns at scale " +
             std::to_string(scale) + " does not fit in " + std::to_string(kMaxImageSide) + " x " +
             std::to_string(kMaxImageSide) + " pixels; at most scale " +
             std::to_string(fits) + " fits";
    return std::nullopt;
  }
  const int smallestBox = side * kSmallestStripCell + 2 * kFrame;
  const int width = std::max(pictureX + besideWidth(columns.pixels()) + kFrame + kMargin,
                             2 * kMargin + smallestBox + kLegendGap + legendWidth(false));

  // The largest cells with which the strip is no higher than the legend
  // beside it; the smallest when none are.
  const int stripRoom = width - 2 * kMargin - kLegendGap - legendWidth(false);
  const int legendTall = legendHeight(templates);
  int stripCell = kSmallestStripCell;
  for (int cell = std::min(kStripTemplateSide / side, kLargestStripCell); cell > stripCell;
       --cell) {
    if (layOutStrip(templates, side, cell, stripRoom, 0, 0, nullptr) <= legendTall) {
      stripCell = cell;
      break;
    }
  }
  std::vector<TemplatePlace> places;
  const int stripTall = layOutStrip(templates, side, stripCell, stripRoom, kMargin, top, &places);
  const Point legend{width - kMargin - legendWidth(false), top};

  const int pictureY = top + std::max(stripTall, legendTall) + kSectionGap + columnLabelsHeight();
  int heightRoom = std::min(kOverviewHeight * scale, kMaxImageSide) - kMargin - kFrame - pictureY;
  // A strip of many rows beside a narrow picture may take most of that: the
  // picture then has what the largest image leaves.
  if (heightRoom < kLeastPictureHeight) heightRoom = kMaxImageSide - kMargin - kFrame - pictureY;
  // Cells are never taller than wide; when the rows do not fit, several
  // share a pixel.
  const CellSpan rowSpan{1, header.rows};
  const Axis rows = header.rows <= heightRoom
                        ? Axis::enlarging(rowSpan, std::min(columnZoom, heightRoom / header.rows))
                        : Axis::reducing(rowSpan, (header.rows + heightRoom - 1) / heightRoom);
  const Rect picture{pictureX, pictureY, columns.pixels(), rows.pixels()};
  const Rect map{picture.right() + kFrame + kMapGap + kFrame, pictureY,
                 OccurrenceDensity::mapWidth(picture.width), picture.height};
  const int height = picture.bottom() + kFrame + kMargin;
  return Layout{false,   width, height, title,   stripCell, std::move(places), picture,
                map,     rows,  columns, legend, 1,         false};
}

// A region: the title, then the picture's cells with the legend on their
// right.
std::optional<Layout> layOutRegion(const FileHeader& header, const RegionRequest& region,
                                   std::string* error) {
  const std::optional<CellSpan> rowSpan = regionSpan(region.rows, header.rows, "rows", error);
  if (!rowSpan) return std::nullopt;
  const std::optional<CellSpan> columnSpan =
      regionSpan(region.columns, header.columns, "columns", error);
  if (!columnSpan) return std::nullopt;

  const Point title{kMargin, kMargin};
  const int pictureX = kMargin + rowLabelsWidth(rowSpan->last) + kFrame;
  const int pictureY = title.y + kTextHeight + kSectionGap + columnLabelsHeight();
  const int heightRoom = kMaxImageSide - kMargin - kFrame - pictureY;
  const int widthRoom = kMaxImageSide - pictureX - kFrame - kLegendGap - legendWidth(true) - kMargin;

  const int largest = std::min(heightRoom / rowSpan->count(), widthRoom / columnSpan->count());
  int scale = std::min(largest, kLargestChosenScale);
  if (region.scale) {
    scale = *region.scale;
    if (scale > largest) {
      *error = "a region of " + std::to_string(rowSpan->count()) + " rows and " +
               std::to_string(columnSpan->count()) + " columns at scale " + std::to_string(scale) +
               " does not fit in " + std::to_string(kMaxImageSide) + " x " +
               std::to_string(kMaxImageSide) + " pixels; at scale " + std::to_string(scale) +
               " at most " + std::to_string(heightRoom / scale) + " rows and " +
               std::to_string(widthRoom / scale) + " columns fit";
      return std::nullopt;
    }
  } else if (scale < 1) {
    *error = "a region of " + std::to_string(rowSpan->count()) + " rows and " +
             std::to_string(columnSpan->count()) +
             " columns is too large to draw cell by cell; at most " + std::to_string(heightRoom) +
             " rows and " + std::to_string(widthRoom) + " columns fit";
    return std::nullopt;
  }
  const Axis rows = Axis::enlarging(*rowSpan, scale);
  const Axis columns = Axis::enlarging(*columnSpan, scale);
  const Rect picture{pictureX, pictureY, columns.pixels(), rows.pixels()};
  const Point legend{picture.right() + kFrame + kLegendGap, picture.y};
  const int width = legend.x + legendWidth(true) + kMargin;
  const int height = std::max(picture.bottom() + kFrame + kMargin,
                              legend.y + legendHeight(header.templates) + kMargin);
  return Layout{true,
                width,
                height,
                title,
                0,
                {},
                picture,
                {0, 0, 0, 0},
                rows,
                columns,
                legend,
                1 + scale / kScalePerMarkPixel,
                scale >= kSmallestGridScale};
}

}  // namespace

std::optional<Layout> layOut(const FileHeader& header, const std::optional<RegionRequest>& region,
                             std::string* error) {
  if (!region || !region->isRegion()) {
    return layOutOverview(header, region ? region->scale.value_or(1) : 1, error);
  }
  return layOutRegion(header, *region, error);
}

}  // namespace testgen
