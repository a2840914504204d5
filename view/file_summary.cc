/*
 * Gathers a file's summary in one pass: the header sizes the tables, the template lines are
 * stored, each picture line is added to running counts, and finish takes what is left. A picture
 * line goes to three counters: the finder for occurrences, a count of ones per column, and the
 * background for cells that break it. The last two are folded into blocks at the end of each block
 * row. The finder's totals run from the top of the picture, so a band's own count is the
 * difference between two readings of them. The calls must come in the file's order, with the
 * picture lines one by one.
 */
#include "view/file_summary.h"

#include <algorithm>
#include <array>
#include <bit>

#include "render/digit_counts.h"

namespace testgen {

namespace {

constexpr Orientation kOrientations[] = {Orientation::kUpright, Orientation::kHalfTurned};

}  // namespace

// Capacities are counted rather than sizes, since memory reserved but not filled is held as well.
size_t FileSummary::bytes() const {
  size_t total = blockOnes.capacity() + blockBroken.capacity() +
                 bandOccurrences.capacity() * sizeof(uint32_t) +
                 counts.capacity() * sizeof(OccurrenceCount);
  for (const std::string& line : templateLines) total += line.capacity() + sizeof(line);
  return total;
}

SummaryScan::SummaryScan(Extensions extensions)
    : extensions_(extensions),
      counting_(chooseDigitCountKernels(extensions)),
      digitBits_(chooseDigitBitKernels(extensions)),
      background_(extensions) {
  summary_.extensions = extensions;
}

SummaryScan::~SummaryScan() = default;

// Must come before any line: the later steps index these tables without growing them, and the
// block and band counts follow from the rows and columns stored here.
void SummaryScan::header(const FileHeader& header) {
  summary_.header = header;
  summary_.templateLines.reserve(static_cast<size_t>(header.templates) * header.side);
  const size_t blocks =
      static_cast<size_t>(summary_.blockRows()) * static_cast<size_t>(summary_.blockColumns());
  summary_.blockOnes.reserve(blocks);
  summary_.blockBroken.reserve(blocks);
  brokenBlocks_.assign(static_cast<size_t>(summary_.blockColumns()), 0);
  summary_.bandOccurrences.assign(
      2 * static_cast<size_t>(header.templates) * static_cast<size_t>(summary_.bands()), 0);
  columnOnes_.assign(static_cast<size_t>(header.columns), 0);
  before_.assign(2 * static_cast<size_t>(header.templates), 0);
}

void SummaryScan::templateLine(int /*k*/, int /*r*/, std::string_view digits) {
  summary_.templateLines.emplace_back(digits);
}

void SummaryScan::pictureLine(int32_t line, std::string_view digits) {
  const FileHeader& header = summary_.header;
  // The finder needs all the template lines at once, and the first picture line is the earliest
  // moment at which they are all in.
  if (!finder_) {
    finder_ = std::make_unique<TemplateFinder>(header.columns, header.side, summary_.templateLines,
                                               extensions_);
  }
  // The line packed into bits once, for the finder and the background both.
  std::array<uint64_t, kRowWords> bits;
  digitBits_.packDigits(digits, bits.data());
  finder_->addPackedLine(bits);
  counting_.add(digits.data(), digits.size(), columnOnes_.data());
  background_.addPackedLine(digits, bits);
  if (background_.anyBreak()) {
    // A word of break bits spans four blocks of eight columns, a byte each.
    static_assert(Background::kBitsPerWord == 4 * kBlockSide);
    const std::span<const uint32_t> words = background_.breakBits();
    for (size_t block = 0; block < brokenBlocks_.size(); ++block) {
      // Block 6, for example, is read from word 1 shifted right by 16 bits. The sum is at most 8
      // breaks in each of 8 lines, 64 in all, so a byte holds it.
      brokenBlocks_[block] +=
          static_cast<uint8_t>(std::popcount(words[block / 4] >> (8 * (block % 4)) & 0xffu));
    }
  }
  if (++linesInBlockRow_ == kBlockSide || line == header.rows) addBlockRow();
  // The occurrences whose top lies in a band are all complete once the line
  // S - 1 below the band's last row is in.
  while (nextBand_ < summary_.bands() &&
         static_cast<int64_t>(nextBand_ + 1) * kBandRows + header.side - 1 == line) {
    takeBandCounts(nextBand_++);
  }
}

void SummaryScan::addBlockRow() {
  const int columns = summary_.header.columns;
  // With 70 columns there are nine blocks, and the last one sums just six columns.
  for (int first = 0; first < columns; first += kBlockSide) {
    const int last = std::min(first + kBlockSide, columns);
    int ones = 0;
    for (int c = first; c < last; ++c) ones += columnOnes_[static_cast<size_t>(c)];
    summary_.blockOnes.push_back(static_cast<uint8_t>(ones));
  }
  summary_.blockBroken.insert(summary_.blockBroken.end(), brokenBlocks_.begin(),
                              brokenBlocks_.end());
  std::fill(brokenBlocks_.begin(), brokenBlocks_.end(), 0);
  std::fill(columnOnes_.begin(), columnOnes_.end(), 0);
  linesInBlockRow_ = 0;
}

void SummaryScan::takeBandCounts(int band) {
  for (int k = 1; k <= summary_.header.templates; ++k) {
    for (const Orientation orientation : kOrientations) {
      // The two orientations of a template are neighbours, in the same order as in bandIndex.
      const size_t list =
          2 * static_cast<size_t>(k - 1) + (orientation == Orientation::kHalfTurned ? 1 : 0);
      const uint64_t total = finder_->count(k, orientation);
      summary_.bandOccurrences[summary_.bandIndex(k, orientation, band)] =
          static_cast<uint32_t>(total - before_[list]);
      before_[list] = total;
    }
  }
}

FileSummary SummaryScan::finish() {
  while (nextBand_ < summary_.bands()) takeBandCounts(nextBand_++);
  for (int k = 1; k <= summary_.header.templates; ++k) {
    summary_.counts.push_back(
        {finder_->count(k, Orientation::kUpright), finder_->count(k, Orientation::kHalfTurned)});
  }
  // The totals must be read before this. As the finder is gone and the summary moved out
  // afterwards, finish can be called just once.
  finder_.reset();
  return std::move(summary_);
}

}  // namespace testgen
