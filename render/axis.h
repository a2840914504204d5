// How one axis of the picture, its cells first .. last (1-based, as rows and
// columns are counted in the file), maps onto the pixels 0 .. pixels() - 1
// of the drawn picture: several cells to a pixel, or several pixels to a
// cell. With several cells to a pixel, the last pixel may stand for fewer.

#ifndef RENDER_AXIS_H_
#define RENDER_AXIS_H_

#include <optional>

namespace testgen {

// Pixels begin .. end - 1 along one axis.
struct PixelSpan {
  int begin;
  int end;
  bool operator==(const PixelSpan&) const = default;
};

// Cells first .. last, 1-based.
struct CellSpan {
  int first;
  int last;
  int count() const { return last - first + 1; }
  bool operator==(const CellSpan&) const = default;
};

class Axis {
 public:
  // REQUIRES: cells.first <= cells.last, cellsPerPixel >= 1.
  static Axis reducing(CellSpan cells, int cellsPerPixel);
  // REQUIRES: cells.first <= cells.last, pixelsPerCell >= 1.
  static Axis enlarging(CellSpan cells, int pixelsPerCell);

  CellSpan cells() const { return cells_; }
  int cellsPerPixel() const { return cellsPerPixel_; }
  int pixelsPerCell() const { return pixelsPerCell_; }
  int pixels() const;

  bool contains(int cell) const { return cell >= cells_.first && cell <= cells_.last; }
  // The pixels that show any of `cells`, or nothing when none of them lies
  // on the axis.
  std::optional<PixelSpan> pixelsOf(CellSpan cells) const;
  // The cells that `pixel` stands for. REQUIRES: 0 <= pixel < pixels().
  CellSpan cellsOf(int pixel) const;

 private:
  Axis(CellSpan cells, int cellsPerPixel, int pixelsPerCell)
      : cells_(cells), cellsPerPixel_(cellsPerPixel), pixelsPerCell_(pixelsPerCell) {}

  CellSpan cells_;
  int cellsPerPixel_;
  int pixelsPerCell_;
};

}  // namespace testgen

#endif  // RENDER_AXIS_H_
