#include "render/drawing.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "render/axis_labels.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/text_style.h"

namespace testgen {

namespace {

// The layout code leaves room for frames with a constant of its own of the same value, so the two
// must change together.
constexpr int kFrame = 1;
constexpr std::string_view kEllipsis = "...";

std::string describe(const FileHeader& header) {
  return std::to_string(header.rows) + " x " + std::to_string(header.columns) + ", " +
         std::to_string(header.templates) + (header.templates == 1 ? " template" : " templates") +
         " of " + std::to_string(header.side) + " x " + std::to_string(header.side);
}

// Grown on all sides because Canvas::outline draws inside its rectangle; the frame then surrounds
// the cells without covering them.
Rect framed(const Rect& rect) {
  return {rect.x - kFrame, rect.y - kFrame, rect.width + 2 * kFrame, rect.height + 2 * kFrame};
}

}  // namespace

namespace {

// The smallest number from `least` on that shares no factor with any
// period up to 8.
int primeToPeriods(int least) {
  int span = std::max(least, 1);
  while (std::gcd(span, 2 * 3 * 5 * 7) != 1) ++span;
  return span;
}

}  // namespace

std::optional<Drawing> Drawing::create(const FileHeader& header,
                                       const std::optional<RegionRequest>& region,
                                       std::string_view name, const Extensions& extensions,
                                       std::string* error, std::optional<int> only) {
  if (only && (*only < 1 || *only > header.templates)) {
    *error = "template " + std::to_string(*only) + " is not in the file, whose templates are 1:" +
             std::to_string(header.templates);
    return std::nullopt;
  }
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
  return Drawing(header, std::move(*layout), std::move(title), extensions, only);
}

Drawing::Drawing(const FileHeader& header, Layout layout, std::string title,
                 const Extensions& extensions,
                 std::optional<int> only)
    : header_(header),
      layout_(std::move(layout)),
      title_(std::move(title)),
      only_(only),
      massSpan_(primeToPeriods(layout_.rows.cellsPerPixel() * kMassSampleRows)),
      canvas_(layout_.width, layout_.height),
      painter_(layout_.rows, layout_.columns, layout_.picture, extensions),
      marks_(header.templates, header.side,
             layout_.region ? kRegionMarkLimit : kOverviewMarkLimit),
      density_(layout_.region ? std::nullopt
                              : std::make_optional<OccurrenceDensity>(layout_.rows, layout_.columns)),
      regionCounts_(static_cast<size_t>(header.templates)),
      denseSamples_(static_cast<size_t>(header.templates)) {}

void Drawing::templateLine(int k, int r, std::string_view digits) {
  // A region's layout has no template strip.
  if (layout_.templates.empty()) return;
  const int cell = layout_.stripCell;
  const Point origin = layout_.templates[k - 1].cells;
  for (size_t c = 0; c < digits.size(); ++c) {
    const ColourIndex tone = digits[c] == '1' ? kInk : kPaper;
    canvas_.fill({origin.x + static_cast<int>(c) * cell, origin.y + (r - 1) * cell, cell, cell},
                 tone);
  }
}

Drawing::Wanted Drawing::wanted(int k, Orientation) const {
  // Templates not shown are still counted in a region.
  if (only_ && *only_ != k) return layout_.region ? Wanted::kAll : Wanted::kNone;
  return Wanted::kAll;
}

Drawing::Wanted Drawing::occurrence(int k, Orientation orientation, int top, int left) {
  // Only those that reach into the drawn rows and columns are counted,
  // marked, and counted against the limit; the overview's reach them all.
  const int side = header_.side;
  if (layout_.region && (!layout_.rows.pixelsOf({top, top + side - 1}) ||
                         !layout_.columns.pixelsOf({left, left + side - 1}))) {
    return Wanted::kAll;
  }
  if (layout_.region) {
    OccurrenceCount& count = regionCount(k);
    ++(orientation == Orientation::kUpright ? count.upright : count.halfTurned);
  }
  if (only_ && *only_ != k) return wanted(k, orientation);
  // Those outlined so far join the dense ones once there are too many: dots
  // in a region, where every one comes; the overview's map takes a sample
  // of the lines from then on.
  if (marks_.full(k, orientation)) {
    for (const OccurrenceMarks::TopLeft& mark : marks_.kept(k, orientation)) {
      dense(orientation, mark.top, mark.left);
    }
  }
  if (marks_.add(k, orientation, top, left)) return Wanted::kAll;
  if (layout_.region) {
    dense(orientation, top, left);
    return Wanted::kAll;
  }
  return Wanted::kDense;
}

Drawing::Wanted Drawing::denseSample(int k, Orientation orientation, int top, int left) {
  dense(orientation, top, left, linesOfSample(top, kDenseSampleLines));
  OccurrenceCount& taken = denseSamples_[k - 1];
  uint64_t& count = orientation == Orientation::kUpright ? taken.upright : taken.halfTurned;
  return ++count > kDenseLimit ? Wanted::kMass : Wanted::kDense;
}

void Drawing::massSample(int, Orientation orientation, int top, int left) {
  dense(orientation, top, left, linesOfSample(top, massSpan_));
}

void Drawing::dense(Orientation orientation, int top, int left, int rows) {
  const int row = top + header_.side / 2;
  const int column = left + header_.side / 2;
  if (density_) {
    // A sample stands for the rows from the last sample's on to its own.
    density_->add(orientation, {row - rows + 1, row}, column);
    return;
  }
  // The middle cell's line is painted by now: it lies above the line that
  // completes the occurrence.
  const std::optional<PixelSpan> ys = layout_.rows.pixelsOf({row, row});
  const std::optional<PixelSpan> xs = layout_.columns.pixelsOf({column, column});
  if (!ys || !xs) return;
  denseDot(canvas_,
           {layout_.picture.x + xs->begin, layout_.picture.y + ys->begin, xs->end - xs->begin,
            ys->end - ys->begin},
           orientation);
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
  if (density_) {
    density_->draw(canvas_, layout_.map);
    canvas_.outline(framed(layout_.map), kFrame, index(Colour::kFrame));
    constexpr std::string_view kCaption = "where * lie";
    drawText(canvas_,
             layout_.map.x + (layout_.map.width - textWidthOf(static_cast<int>(kCaption.size()))) / 2,
             layout_.map.y - kFrame - kTextHeight - 2, kCaption, kInk, kText);
  }
  // Outlines on the lines between large cells, clear of the cells, unless
  // one template alone is outlined, strongly.
  const bool onGrid = layout_.largeCells && !only_;
  marks_.draw(canvas_, layout_.rows, layout_.columns, picture,
              {.thickness = layout_.markThickness,
               .numbered = onGrid,
               .onGrid = onGrid,
               .only = only_});
  drawRowLabels(canvas_, layout_.rows, picture);
  drawColumnLabels(canvas_, layout_.columns, picture);

  std::vector<TemplateTally> tallies;
  for (int k = 1; k <= header_.templates; ++k) {
    const OccurrenceCount file =
        k <= static_cast<int>(counts.size()) ? counts[k - 1] : OccurrenceCount{};
    const OccurrenceCount shown = layout_.region ? regionCounts_[k - 1] : file;
    tallies.push_back({shown.upright, shown.halfTurned, marks_.unmarked(k, Orientation::kUpright),
                       marks_.unmarked(k, Orientation::kHalfTurned), file.upright,
                       file.halfTurned});
  }
  drawLegend(canvas_, layout_.legend, tallies, layout_.rows, layout_.columns,
             {.region = layout_.region,
              .markLimit = layout_.region ? kRegionMarkLimit : kOverviewMarkLimit,
              .only = only_});
  return canvas_;
}

}  // namespace testgen
