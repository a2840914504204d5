#include "render/picture_painter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/test_params.h"
#include "render/digit_counts.h"
#include "render/palette.h"

namespace testgen {

PicturePainter::PicturePainter(const Axis& rows, const Axis& columns, const Rect& area,
                               const Extensions& extensions)
    : rows_(rows),
      columns_(columns),
      area_(area),
      counting_(chooseDigitCountKernels(extensions)),
      pending_(rows.cellsOf(0)),
      recent_(static_cast<size_t>(columns.cells().count()), 0),
      ones_(static_cast<size_t>(columns.cells().count()), 0),
      colours_(static_cast<size_t>(columns.cells().count()), kPaper),
      greys_(static_cast<size_t>(area.width), kPaper),
      background_(extensions) {}

void PicturePainter::addLine(Canvas& canvas, int row, std::string_view digits) {
  packedLast_ = false;
  if (row < pending_.first || row > pending_.last) return;
  // Counts of single bytes take a register of digits at once; they are
  // added to the wide counts only before they could overflow. The
  // background needs every column of the line, not only the axis's: where
  // the axis has them all, the digits are packed for it in the same pass.
  const char* first = digits.data() + (columns_.cells().first - 1);
  // The words past the line's stay zero, as the finder needs them.
  bool packed = false;
  if (recent_.size() == digits.size() && digits.size() <= static_cast<size_t>(kMaxColumns)) {
    packed_.resize(kRowWords);
    packed = counting_.addAndPack(first, recent_.size(), recent_.data(), packed_.data());
  }
  packedLast_ = packed;
  if (packed) {
    background_.addPackedLine(digits, packed_);
  } else {
    counting_.add(first, recent_.size(), recent_.data());
    background_.addLine(digits);
  }
  if (background_.anyBreak()) {
    const std::span<const uint32_t> bits = background_.breakBits();
    if (broken_.size() != bits.size()) {
      broken_.assign(bits.size(), 0);
      brokenAgain_.assign(bits.size(), 0);
    }
    for (size_t w = 0; w < bits.size(); ++w) {
      brokenAgain_[w] |= broken_[w] & bits[w];
      broken_[w] |= bits[w];
    }
    anyBroken_ = true;
  }
  if (++recentLines_ == kMostRecentLines) {
    for (size_t x = 0; x < ones_.size(); ++x) {
      ones_[x] = static_cast<uint16_t>(ones_[x] + recent_[x]);
    }
    std::fill(recent_.begin(), recent_.end(), 0);
    recentLines_ = 0;
    wideCounts_ = true;
  }
  if (row < pending_.last) return;
  paintPixelRow(canvas, pending_, digits);
  const int next = rows_.pixelsOf(pending_)->end;
  pending_ = next < rows_.pixels() ? rows_.cellsOf(next) : CellSpan{0, -1};
}

void PicturePainter::paintPixelRow(Canvas& canvas, const CellSpan& cells,
                                   std::string_view digits) {
  // Every pixel of the row stands for as many cells: their greys are looked
  // up, not divided out pixel by pixel, in a table that serves every row but
  // a shorter last one.
  const int summed = cells.count();
  if (static_cast<int>(greyOfOnes_.size()) != summed + 1) {
    greyOfOnes_.resize(static_cast<size_t>(summed) + 1);
    for (int ones = 0; ones <= summed; ++ones) greyOfOnes_[ones] = greyOf(ones, summed);
  }
  // A pixel row of no more lines than the byte counts hold, as every one of
  // a picture within the bounds is, needs no wide counts. The loops work on
  // plain pointers: a byte stored through a vector's element may, for all
  // the compiler knows, change where another vector's elements lie.
  const size_t count = colours_.size();
  const ColourIndex* table = greyOfOnes_.data();
  const uint8_t* recent = recent_.data();
  ColourIndex* colours = colours_.data();
  if (wideCounts_) {
    uint16_t* ones = ones_.data();
    for (size_t x = 0; x < count; ++x) colours[x] = table[ones[x] + recent[x]];
    std::fill(ones_.begin(), ones_.end(), 0);
    wideCounts_ = false;
  } else {
    for (size_t x = 0; x < count; ++x) colours[x] = table[recent[x]];
  }
  std::fill(recent_.begin(), recent_.end(), 0);
  recentLines_ = 0;
  if (anyBroken_) {
    // A cell drawn on its own shows its digit in the colour of a break; a
    // pixel of several cells the colour of one break or of several.
    const int first = columns_.cells().first - 1;
    const int last = columns_.cells().last - 1;
    constexpr int kBits = Background::kBitsPerWord;
    for (int w = first / kBits; w <= last / kBits; ++w) {
      for (uint32_t bits = broken_[w]; bits != 0; bits &= bits - 1) {
        const int column = w * kBits + std::countr_zero(bits);
        if (column < first || column > last) continue;
        const bool again = (brokenAgain_[w] >> (column % kBits) & 1) != 0;
        colours[column - first] = summed == 1             ? digits[column] == '1'
                                                                ? index(Colour::kBreakOne)
                                                                : index(Colour::kBreakZero)
                                  : again                 ? index(Colour::kBreaks)
                                                          : index(Colour::kBreak);
      }
    }
    std::fill(broken_.begin(), broken_.end(), 0);
    std::fill(brokenAgain_.begin(), brokenAgain_.end(), 0);
    anyBroken_ = false;
  }
  const int width = columns_.pixelsPerCell();
  if (width == 1) {
    std::copy(colours_.begin(), colours_.end(), greys_.begin());
  } else {
    for (size_t x = 0; x < colours_.size(); ++x) {
      std::memset(greys_.data() + x * width, colours_[x], static_cast<size_t>(width));
    }
  }
  const PixelSpan span = *rows_.pixelsOf(cells);
  for (int y = span.begin; y < span.end; ++y) canvas.put(area_.x, area_.y + y, greys_);
}

}  // namespace testgen
