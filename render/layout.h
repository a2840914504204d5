// Where everything of a drawing goes: the title, the strip of templates (in
// the overview), the picture with its row and column numbers, and the
// legend; and how the picture's rows and columns map onto pixels. Every
// drawing fits in kMaxImageSide x kMaxImageSide pixels. The title's line
// is as wide as the image; a longer title widens the image but moves
// nothing.

#ifndef RENDER_LAYOUT_H_
#define RENDER_LAYOUT_H_

#include <optional>
#include <string>
#include <vector>

#include "format/format_consumer.h"
#include "render/axis.h"
#include "render/canvas.h"

namespace testgen {

inline constexpr int kMaxImageSide = 4000;
// Pixels per cell side that a region may be drawn at, and the most that is
// chosen when the caller does not say.
inline constexpr int kMaxRegionScale = 64;
inline constexpr int kLargestChosenScale = 16;

// A part of the picture drawn cell by cell, each cell a square of pixels.
// A request that names neither rows nor columns is the overview instead,
// enlarged `scale` times.
struct RegionRequest {
  std::optional<CellSpan> rows;     // every row when not given
  std::optional<CellSpan> columns;  // every column when not given
  std::optional<int> scale;         // pixels per cell side; the largest that fits when not given

  bool isRegion() const { return rows.has_value() || columns.has_value(); }
};

struct TemplatePlace {
  Point label;  // the top left of its number
  Point cells;  // the top left pixel of its cell (1, 1)
};

struct Layout {
  bool region;  // a region, not the overview
  int width;
  int height;
  Point title;  // the top left of its line
  // The template strip, empty in a region: where template k's number stands
  // and its first cell lies, at templates[k - 1], each cell stripCell pixels
  // wide and high.
  int stripCell;
  std::vector<TemplatePlace> templates;
  // The picture's pixels; its frame lies round them, its row numbers on the
  // left and its column numbers above. The legend stands on the right of
  // the strip in the overview, and on the right of the picture in a region.
  Rect picture;
  // In the overview, the map of where the occurrences too many to outline
  // lie, right of the picture and as high (render/occurrence_density.h);
  // empty in a region.
  Rect map;
  Axis rows;
  Axis columns;
  Point legend;
  int markThickness;  // of the outlines of occurrences
  // Cells large enough for lines between them and for the template's
  // number inside each outline.
  bool largeCells;
};

// The overview when `region` is not given or names no rows and no columns,
// otherwise the region. Returns nothing, with the reason in `error`, for a
// region outside the picture or reversed, or a region or an enlarged
// overview too large for the image.
std::optional<Layout> layOut(const FileHeader& header, const std::optional<RegionRequest>& region,
                             std::string* error);

}  // namespace testgen

#endif  // RENDER_LAYOUT_H_
