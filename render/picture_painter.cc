#include "render/picture_painter.h"

#include <algorithm>
#include <cstring>

#include "render/palette.h"

namespace testgen {

PicturePainter::PicturePainter(const Axis& rows, const Axis& columns, const Rect& area)
    : rows_(rows),
      columns_(columns),
      area_(area),
      ones_(static_cast<size_t>(columns.cells().count()), 0),
      greys_(static_cast<size_t>(area.width), kPaper) {}

void PicturePainter::addLine(Canvas& canvas, int row, std::string_view digits) {
  if (!rows_.contains(row)) return;
  // "1" is odd and "0" even: the low bit of each digit is its value. A plain
  // loop over bytes, which the compiler turns into vector adds.
  const char* first = digits.data() + (columns_.cells().first - 1);
  uint16_t* ones = ones_.data();
  const size_t count = ones_.size();
  for (size_t x = 0; x < count; ++x) ones[x] = static_cast<uint16_t>(ones[x] + (first[x] & 1));

  const CellSpan cells = rows_.cellsOf(rows_.pixelsOf({row, row})->begin);
  if (row == cells.last) paintPixelRow(canvas, cells);
}

void PicturePainter::paintPixelRow(Canvas& canvas, const CellSpan& cells) {
  // Every pixel of the row stands for as many cells: their greys are looked
  // up, not divided out pixel by pixel.
  const int summed = cells.count();
  greyOfOnes_.resize(static_cast<size_t>(summed) + 1);
  for (int ones = 0; ones <= summed; ++ones) greyOfOnes_[ones] = greyOf(ones, summed);
  const int width = columns_.pixelsPerCell();
  ColourIndex* grey = greys_.data();
  if (width == 1) {
    for (const uint16_t ones : ones_) *grey++ = greyOfOnes_[ones];
  } else {
    for (const uint16_t ones : ones_) {
      std::memset(grey, greyOfOnes_[ones], static_cast<size_t>(width));
      grey += width;
    }
  }
  std::fill(ones_.begin(), ones_.end(), 0);
  const PixelSpan span = *rows_.pixelsOf(cells);
  for (int y = span.begin; y < span.end; ++y) canvas.put(area_.x, area_.y + y, greys_);
}

}  // namespace testgen
