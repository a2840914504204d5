#include "render/picture_painter.h"

#include <algorithm>
#include <cstring>

#include "render/palette.h"

namespace testgen {

PicturePainter::PicturePainter(const Axis& rows, const Axis& columns, const Rect& area)
    : rows_(rows),
      columns_(columns),
      area_(area),
      pending_(rows.cellsOf(0)),
      recent_(static_cast<size_t>(columns.cells().count()), 0),
      ones_(static_cast<size_t>(columns.cells().count()), 0),
      greys_(static_cast<size_t>(area.width), kPaper) {}

void PicturePainter::addLine(Canvas& canvas, int row, std::string_view digits) {
  if (row < pending_.first || row > pending_.last) return;
  // "1" is odd and "0" even: the low bit of each digit is its value. Counts
  // of single bytes make a plain loop that the compiler turns into vector
  // adds of whole registers of digits; they are added to the wide counts
  // before they can overflow, and when the pixel row is complete.
  const char* first = digits.data() + (columns_.cells().first - 1);
  uint8_t* recent = recent_.data();
  const size_t count = recent_.size();
  for (size_t x = 0; x < count; ++x) recent[x] = static_cast<uint8_t>(recent[x] + (first[x] & 1));
  if (++recentLines_ == kMostRecentLines || row == pending_.last) {
    for (size_t x = 0; x < count; ++x) ones_[x] = static_cast<uint16_t>(ones_[x] + recent[x]);
    std::fill(recent_.begin(), recent_.end(), 0);
    recentLines_ = 0;
  }
  if (row < pending_.last) return;
  paintPixelRow(canvas, pending_);
  const int next = rows_.pixelsOf(pending_)->end;
  pending_ = next < rows_.pixels() ? rows_.cellsOf(next) : CellSpan{0, -1};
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
