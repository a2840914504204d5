#include "render/drawing.h"

#include <algorithm>
#include <utility>

#include "render/axis_labels.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/text_style.h"

namespace testgen {

namespace {

constexpr int kFrame = 1;
constexpr std::string_view kEllipsis = "...";

std::string describe(const FileHeader& header) {
  return std::to_string(header.rows) + " x " + std::to_string(header.columns) + ", " +
         std::to_string(header.templates) + (header.templates == 1 ? " template" : " templates") +
         " of " + std::to_string(header.side) + " x " + std::to_string(header.side);
}

Rect framed(const Rect& rect) {
  return {rect.x - kFrame, rect.y - kFrame, rect.width + 2 * kFrame, rect.height + 2 * kFrame};
}

}  // namespace

std::optional<Drawing> Drawing::create(const FileHeader& header,
                                       const std::optional<RegionRequest>& region,
                                       std::string_view name, VectorWidth vectors,
                                       std::string* error) {
  std::optional<Layout> layout = layOut(header, region, error);
  if (!layout) return std::nullopt;
  // The title is "NAME: SIZES"; a name too long for the image loses its
  // beginning, which in a path is the folder.
  const std::string sizes = ": " + describe(header);
  const int room =
      (kMaxImageSide - 2 * layout->title.x) / kTextAdvance;
  const size_t nameRoom = std::max(static_cast<size_t>(room) - sizes.size(), kEllipsis.size() + 1);
  std::string title = std::string(name);
  if (title.size() > nameRoom) {
    title = std::string(kEllipsis) + title.substr(title.size() - (nameRoom - kEllipsis.size()));
  }
  title += sizes;
  layout->width =
      std::max(layout->width, 2 * layout->title.x + textWidthOf(static_cast<int>(title.size())));
  return Drawing(header, std::move(*layout), region.has_value(), std::move(title), vectors);
}

Drawing::Drawing(const FileHeader& header, Layout layout, bool region, std::string title,
                 VectorWidth vectors)
    : header_(header),
      layout_(std::move(layout)),
      region_(region),
      title_(std::move(title)),
      canvas_(layout_.width, layout_.height),
      painter_(layout_.rows, layout_.columns, layout_.picture, vectors),
      marks_(header.templates, header.side, region ? kRegionMarkLimit : kOverviewMarkLimit) {}

void Drawing::templateLine(int k, int r, std::string_view digits) {
  if (layout_.templates.empty()) return;
  const int cell = layout_.stripCell;
  const Point origin = layout_.templates[k - 1].cells;
  for (size_t c = 0; c < digits.size(); ++c) {
    const ColourIndex tone = digits[c] == '1' ? kInk : kPaper;
    canvas_.fill({origin.x + static_cast<int>(c) * cell, origin.y + (r - 1) * cell, cell, cell},
                 tone);
  }
}

bool Drawing::occurrence(int k, Orientation orientation, int top, int left) {
  // Only those that reach into the drawn rows and columns are marked, and
  // counted against the limit.
  const int side = header_.side;
  if (!layout_.rows.pixelsOf({top, top + side - 1}) ||
      !layout_.columns.pixelsOf({left, left + side - 1})) {
    return true;
  }
  return marks_.add(k, orientation, top, left);
}

const Canvas& Drawing::finish(const std::vector<OccurrenceCount>& counts) {
  drawText(canvas_, layout_.title.x, layout_.title.y, title_, kInk, kText);

  const int cell = layout_.stripCell;
  const int side = header_.side;
  for (size_t k = 1; k <= layout_.templates.size(); ++k) {
    const TemplatePlace& place = layout_.templates[k - 1];
    drawText(canvas_, place.label.x, place.label.y, std::to_string(k), kInk, kText);
    canvas_.outline(framed({place.cells.x, place.cells.y, side * cell, side * cell}), kFrame,
                    index(Colour::kFrame));
  }

  const Rect& picture = layout_.picture;
  if (layout_.largeCells) {
    // A line on the first pixel row and column of every cell but the first.
    const int scale = layout_.rows.pixelsPerCell();
    for (int y = scale; y < picture.height; y += scale) {
      canvas_.horizontalLine(picture.x, picture.y + y, picture.width, index(Colour::kGrid));
    }
    for (int x = scale; x < picture.width; x += scale) {
      canvas_.verticalLine(picture.x + x, picture.y, picture.height, index(Colour::kGrid));
    }
  }
  canvas_.outline(framed(picture), kFrame, index(Colour::kFrame));
  marks_.draw(canvas_, layout_.rows, layout_.columns, picture, layout_.markThickness,
              layout_.largeCells);
  drawRowLabels(canvas_, layout_.rows, picture);
  drawColumnLabels(canvas_, layout_.columns, picture);

  std::vector<TemplateTally> tallies;
  for (int k = 1; k <= header_.templates; ++k) {
    const OccurrenceCount count =
        k <= static_cast<int>(counts.size()) ? counts[k - 1] : OccurrenceCount{};
    tallies.push_back({count.upright, count.halfTurned, marks_.unmarked(k, Orientation::kUpright),
                       marks_.unmarked(k, Orientation::kHalfTurned)});
  }
  drawLegend(canvas_, layout_.legend, tallies, layout_.rows, layout_.columns,
             region_ ? kRegionMarkLimit : kOverviewMarkLimit, region_);
  return canvas_;
}

}  // namespace testgen
