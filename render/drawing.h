// A drawing of one test file, made as the file streams past: told the
// header first, then the template lines, the picture lines and the
// occurrences that the search finds, in the order of the file. Once the
// picture is complete, finish() adds the marks, the numbers and the legend.
//
// The overview shows the templates in a strip across the top and the whole
// picture below them, scaled to fit; a region shows a part of the picture
// cell by cell. Either way each occurrence is outlined in the colour of its
// orientation, unless its template has too many in that orientation.

#ifndef RENDER_DRAWING_H_
#define RENDER_DRAWING_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/orientation.h"
#include "cpu/extensions.h"
#include "format/format_consumer.h"
#include "render/canvas.h"
#include "render/layout.h"
#include "render/legend.h"
#include "render/occurrence_marks.h"
#include "render/picture_painter.h"

namespace testgen {

// How many occurrences of one template the search found in each orientation.
struct OccurrenceCount {
  uint64_t upright = 0;
  uint64_t halfTurned = 0;
};

class Drawing {
 public:
  // The most occurrences of one template in one orientation that are marked:
  // in the overview, and in a region (counting those that reach into it).
  static constexpr int kOverviewMarkLimit = 500;
  static constexpr int kRegionMarkLimit = 400;

  // The overview when `region` is not given, otherwise the region; its
  // title gives the file's `name` and sizes. Returns nothing, with the
  // reason in `error`, for a region that lies outside the picture or is too
  // large for an image.
  // The picture is painted with the vectors of `vectors`.
  static std::optional<Drawing> create(const FileHeader& header,
                                       const std::optional<RegionRequest>& region,
                                       std::string_view name, VectorWidth vectors,
                                       std::string* error);

  const Layout& layout() const { return layout_; }

  // Line r (1-based) of template k (1-based).
  void templateLine(int k, int r, std::string_view digits);
  // Picture line `row` (1-based).
  void pictureLine(int row, std::string_view digits) { painter_.addLine(canvas_, row, digits); }
  // The occurrence of template k whose top left cell is (top, left). Returns
  // whether more occurrences of template k in `orientation` are still
  // wanted: false once there are too many to mark.
  bool occurrence(int k, Orientation orientation, int top, int left);

  // Whether template k's occurrences in `orientation` are too many to mark.
  bool unmarked(int k, Orientation orientation) const { return marks_.unmarked(k, orientation); }

  // Completes the drawing; `counts[k - 1]` are template k's occurrences.
  const Canvas& finish(const std::vector<OccurrenceCount>& counts);

 private:
  Drawing(const FileHeader& header, Layout layout, bool region, std::string title,
          VectorWidth vectors);

  FileHeader header_;
  Layout layout_;
  bool region_;
  std::string title_;
  Canvas canvas_;
  PicturePainter painter_;
  OccurrenceMarks marks_;
};

}  // namespace testgen

#endif  // RENDER_DRAWING_H_
