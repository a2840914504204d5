// A drawing of one test file, made as the file streams past: told the
// header first, then the template lines, the picture lines and the
// occurrences that the search finds, in the order of the file. Once the
// picture is complete, finish() adds the marks, the numbers and the legend.
//
// The overview shows the templates in a strip across the top and the whole
// picture below them, scaled to fit; a region shows a part of the picture
// cell by cell. Either way the cells that break their line's repeating
// background stand out, and each occurrence is outlined in the colour of
// its orientation, unless its template has too many in that orientation:
// those are shown in a map beside the overview, or as dots in a region. A
// region's legend counts the occurrences that reach into it, and the
// file's beside them.

#ifndef RENDER_DRAWING_H_
#define RENDER_DRAWING_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/orientation.h"
#include "cpu/extensions.h"
#include "format/format_consumer.h"
#include "render/canvas.h"
#include "render/layout.h"
#include "render/legend.h"
#include "render/occurrence_density.h"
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

  // The overview unless `region` names rows or columns, otherwise the
  // region; its title gives the file's `name` and sizes. With `only`, only
  // that template's occurrences are outlined or mapped. Returns nothing,
  // with the reason in `error`, for a region that lies outside the picture
  // or is too large for an image, or a template the file does not have.
  // The picture is painted with the kernels that `extensions` run.
  static std::optional<Drawing> create(const FileHeader& header,
                                       const std::optional<RegionRequest>& region,
                                       std::string_view name, const Extensions& extensions,
                                       std::string* error, std::optional<int> only = std::nullopt);

  const Layout& layout() const { return layout_; }

  // Line r (1-based) of template k (1-based).
  void templateLine(int k, int r, std::string_view digits);
  // Picture line `row` (1-based).
  void pictureLine(int row, std::string_view digits) { painter_.addLine(canvas_, row, digits); }
  // The last picture line's digits as bits, where painting packed them.
  std::optional<std::span<const uint64_t, kRowWords>> packedLine() const {
    return painter_.packedLine();
  }
  // What a drawing wants of a template's occurrences in one orientation:
  // every one; in the overview, once there are too many to outline, those
  // that a dense sample line completes, and past kDenseLimit of those, only
  // those of the rarer mass sample lines; or none at all.
  enum class Wanted { kAll, kDense, kMass, kNone };

  // What is wanted of template k's occurrences in `orientation` at first.
  Wanted wanted(int k, Orientation orientation) const;

  // The occurrence of template k whose top left cell is (top, left), one of
  // those wanted all. Returns what is wanted of template k in
  // `orientation` from now on.
  Wanted occurrence(int k, Orientation orientation, int top, int left);
  // Whether the occurrences that `line` completes, those whose bottom row it
  // is, are a dense sample, or a mass sample.
  // The picture's last line is a sample of both kinds, standing for the
  // lines since the last sample.
  bool denseSampleLine(int line) const {
    return line % kDenseSampleLines == 0 || line == header_.rows;
  }
  bool massSampleLine(int line) const { return line % massSpan_ == 0 || line == header_.rows; }
  // An occurrence that a dense sample line completed, standing for those of
  // the rows since the last sample's, up to its own; returns what is wanted
  // of it from now on.
  Wanted denseSample(int k, Orientation orientation, int top, int left);
  // An occurrence that a mass sample line completed, standing for those of
  // the rows since the last mass sample's.
  void massSample(int k, Orientation orientation, int top, int left);

  // Whether template k's occurrences in `orientation` are too many to mark.
  bool unmarked(int k, Orientation orientation) const { return marks_.unmarked(k, orientation); }

  // Lines a dense sample stands for, prime, so that the sample lines take
  // every phase of a picture's rows whose period is shorter; in the
  // overview, the dense samples of one template and orientation past which
  // only mass samples are taken; and about how far apart those lie, in
  // pixel rows.
  static constexpr int kDenseSampleLines = 17;
  static constexpr int kDenseLimit = 20000;
  static constexpr int kMassSampleRows = 32;

  // Completes the drawing; `counts[k - 1]` are template k's occurrences.
  const Canvas& finish(const std::vector<OccurrenceCount>& counts);

 private:
  Drawing(const FileHeader& header, Layout layout, std::string title, const Extensions& extensions,
          std::optional<int> only);

  OccurrenceCount& regionCount(int k) { return regionCounts_[k - 1]; }
  // Shows an occurrence too many to outline, standing for those of `rows`
  // rows up to its own: in the map, or as a dot on its middle cell in a
  // region.
  void dense(Orientation orientation, int top, int left, int rows = 1);
  // The lines since the last sample line, of a stride of `stride` lines,
  // for which an occurrence with its top in `top` stands.
  int linesOfSample(int top, int stride) const {
    const int line = top + header_.side - 1;
    return line % stride == 0 ? stride : line % stride;
  }

  FileHeader header_;
  Layout layout_;
  std::string title_;
  std::optional<int> only_;
  // The lines from one mass sample to the next: kMassSampleRows pixel rows,
  // made prime to the periods of backgrounds, as kDenseSampleLines is.
  int massSpan_;
  Canvas canvas_;
  PicturePainter painter_;
  OccurrenceMarks marks_;
  std::optional<OccurrenceDensity> density_;  // the overview's map
  // Per template, in a region, the occurrences that reach into it; in the
  // overview, the dense samples taken.
  std::vector<OccurrenceCount> regionCounts_;
  std::vector<OccurrenceCount> denseSamples_;
};

}  // namespace testgen

#endif  // RENDER_DRAWING_H_
