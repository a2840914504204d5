// What the server knows of a test file from the one pass over it at start,
// besides the mapped bytes: its header and templates, the occurrences of
// each template counted, the ones of every block of cells, and the
// occurrences of each template in every band of rows. Its size grows with
// the cells over the square of a block's side, and with the rows over a
// band's height: a tile of any zoom, and the next occurrence anywhere, are
// found from it and from the mapped rows of a small part of the file.

#ifndef VIEW_FILE_SUMMARY_H_
#define VIEW_FILE_SUMMARY_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/orientation.h"
#include "cpu/extensions.h"
#include "finder/template_finder.h"
#include "format/format_consumer.h"
#include "render/background.h"
#include "render/digit_counts.h"
#include "render/drawing.h"

namespace testgen {

// Blocks are squares of this many cells a side (at the picture's bottom and
// right edges they may be cut short); bands are this many rows high.
inline constexpr int kBlockSide = 8;
inline constexpr int kBandRows = 64;

struct FileSummary {
  FileHeader header{};
  // The extensions that every search and painting of the file computes
  // with, chosen once at start.
  Extensions extensions;
  std::vector<std::string> templateLines;  // the K * S lines, template 1 first
  std::vector<OccurrenceCount> counts;     // template k's at k - 1

  // The ones of block (row block b, column block c), both 0-based, at
  // b * blockColumns() + c.
  std::vector<uint8_t> blockOnes;
  // The cells of a block that break their line's repeating background
  // (render/background.h), at the index of blockOnes.
  std::vector<uint8_t> blockBroken;
  // The occurrences of template k in an orientation whose top row lies in
  // band b (0-based): at bandIndex(k, orientation, b).
  std::vector<uint32_t> bandOccurrences;

  int blockRows() const { return (header.rows + kBlockSide - 1) / kBlockSide; }
  int blockColumns() const { return (header.columns + kBlockSide - 1) / kBlockSide; }
  int bands() const { return (header.rows + kBandRows - 1) / kBandRows; }
  size_t bandIndex(int k, Orientation orientation, int band) const {
    const int list = 2 * (k - 1) + (orientation == Orientation::kHalfTurned ? 1 : 0);
    return static_cast<size_t>(list) * static_cast<size_t>(bands()) + static_cast<size_t>(band);
  }
  // The bytes this summary takes.
  size_t bytes() const;
};

// Builds the summary as the format's reader hands a file over.
class SummaryScan final : public FormatConsumer {
 public:
  explicit SummaryScan(Extensions extensions = processorExtensions());
  ~SummaryScan() override;

  void header(const FileHeader& header) override;
  void templateLine(int k, int r, std::string_view digits) override;
  void pictureLine(int32_t line, std::string_view digits) override;

  // The summary of a whole valid file. REQUIRES: every line has been handed over.
  FileSummary finish();

 private:
  void addBlockRow();
  void takeBandCounts(int band);

  Extensions extensions_;
  DigitCountKernels counting_;
  DigitBitKernels digitBits_;
  FileSummary summary_;
  std::unique_ptr<TemplateFinder> finder_;
  Background background_;
  std::vector<uint8_t> brokenBlocks_;  // per column block, whether the block row so far has a break
  std::vector<uint8_t> columnOnes_;    // per column, the ones of the lines of the block row so far
  int linesInBlockRow_ = 0;
  int nextBand_ = 0;              // the band whose counts are taken next
  std::vector<uint64_t> before_;  // per template and orientation, the counts of earlier bands
};

}  // namespace testgen

#endif  // VIEW_FILE_SUMMARY_H_
