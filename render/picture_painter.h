// Paints the picture into a canvas as its lines arrive, top to bottom: each
// pixel the grey of the share of ones among the cells it stands for, or,
// where any of those cells breaks the repeating background of its line
// (render/background.h), the colour of a break, which no other cell of the
// pixel can outweigh. Only the counts of one row of pixels are kept, so a
// picture of any height is painted in the memory of one line.
//
// Any part of the picture can be painted: the axes choose its rows and
// columns and the pixels each takes, and the lines of those rows are handed
// over whole, as the file has them, since a line's background is found from
// all of its cells.

#ifndef RENDER_PICTURE_PAINTER_H_
#define RENDER_PICTURE_PAINTER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cpu/extensions.h"
#include "finder/digit_bits.h"
#include "render/axis.h"
#include "render/background.h"
#include "render/canvas.h"
#include "render/digit_counts.h"

namespace testgen {

class PicturePainter {
 public:
  // The axes say which rows and columns are painted and how they map onto
  // the pixels of `area`, a rectangle of the canvas as large as the axes.
  // REQUIRES: columns.cellsPerPixel() == 1: a pixel stands for one column;
  // rows.cellsPerPixel() < 65536.
  // Lines are counted with the vectors of `vectors`.
  PicturePainter(const Axis& rows, const Axis& columns, const Rect& area,
                 const Extensions& extensions);

  // Picture line `row` (1-based) with all of its digits, each line once and
  // in the order of the picture; lines off the rows axis are passed over.
  void addLine(Canvas& canvas, int row, std::string_view digits);

  // The background of the last line that was painted.
  const Background& background() const { return background_; }
  // The digits of the last line passed, packed into bits as the finder
  // takes them (finder/digit_bits.h), where the painter packed them on the
  // way: where the axis has all of the line's columns and the vectors can.
  std::optional<std::span<const uint64_t, kRowWords>> packedLine() const {
    if (!packedLast_) return std::nullopt;
    return std::span<const uint64_t, kRowWords>(packed_.data(), kRowWords);
  }

 private:
  // `digits` are those of the pixel row's last line.
  void paintPixelRow(Canvas& canvas, const CellSpan& cells, std::string_view digits);

  // Lines are counted in bytes this many at most before the counts are
  // added to the wide ones.
  static constexpr int kMostRecentLines = 255;

  Axis rows_;
  Axis columns_;
  Rect area_;
  DigitCountKernels counting_;
  CellSpan pending_;  // the rows of the pixel row being summed; none once all are painted
  std::vector<uint8_t> recent_;  // per column, the ones of the last recentLines_ lines of it
  int recentLines_ = 0;
  // Per column of the axis, the ones of the earlier lines of the pixel row,
  // once it has more than fit a byte count, and its colour once it is done.
  std::vector<uint16_t> ones_;
  bool wideCounts_ = false;
  std::vector<ColourIndex> colours_;
  std::vector<ColourIndex> greys_;       // one row of the area's pixels
  std::vector<ColourIndex> greyOfOnes_;  // by the ones among a pixel's cells
  Background background_;
  // The line's digits as bits, for the background and the finder, and
  // whether the last line passed was packed.
  std::vector<uint64_t> packed_;
  bool packedLast_ = false;
  // The columns of the line where a cell of the pixel row breaks its line's
  // background, as Background::breakBits() has them, and those where more
  // than one does; and whether any does.
  std::vector<uint32_t> broken_;
  std::vector<uint32_t> brokenAgain_;
  bool anyBroken_ = false;
};

}  // namespace testgen

#endif  // RENDER_PICTURE_PAINTER_H_
