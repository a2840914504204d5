// Draws a test file as the format's reader hands it over, with the search
// for the templates running on the same picture lines: a FormatConsumer
// that owns the drawing and the finder. Only the occurrences that the
// drawing wants are listed by the finder: in the overview, those of a
// template and orientation with too many to outline only on the lines of
// its samples; all are counted. In the overview, whose painting and search
// touch different parts of the drawing, the search runs on a thread of its
// own, fed the lines in batches, while the reader's thread paints.

#ifndef RENDER_FILE_DRAWER_H_
#define RENDER_FILE_DRAWER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "cpu/extensions.h"
#include "finder/digit_bits.h"
#include "finder/template_finder.h"
#include "format/format_consumer.h"
#include "render/canvas.h"
#include "render/drawing.h"
#include "render/layout.h"
#include "render/line_handoff.h"

namespace testgen {

class FileDrawer final : public FormatConsumer {
 public:
  // The overview unless `region` names rows or columns, otherwise the
  // region; `name` goes into the title; with `only`, that template alone is
  // outlined. The search and the painting use the vectors of `extensions`.
  FileDrawer(std::string name, std::optional<RegionRequest> region,
             Extensions extensions = processorExtensions(), std::optional<int> only = std::nullopt);
  ~FileDrawer() override;

  void header(const FileHeader& header) override;
  void templateLine(int k, int r, std::string_view digits) override;
  void pictureLine(int32_t line, std::string_view digits) override;

  // Why nothing is drawn, once the header has come: the region does not lie
  // within the picture or does not fit in an image, or the file has no
  // template `only`. Empty otherwise.
  const std::string& error() const { return error_; }

  // Completes the drawing of a valid file. REQUIRES: error() is empty and
  // the whole file has been handed over.
  const Canvas& finish();
  // Completes the drawing of a region whose lines alone were handed over,
  // with the occurrences of the whole file counted elsewhere:
  // `counts[k - 1]` are template k's. The lines handed over must begin no
  // later than S - 1 lines above the region, or at line 1, and go on to S - 1
  // lines below it, or to the last line. REQUIRES: error() is empty.
  const Canvas& finish(const std::vector<OccurrenceCount>& counts);

 private:
  void startFinder();
  // Feeds the finder a line, its digits or their bits, and draws the
  // occurrences it completes.
  void findLine(int32_t line, std::span<const uint64_t, kRowWords> bits);
  void findLine(int32_t line, std::string_view digits);
  void draw(std::span<const Occurrence> occurrences, bool denseSample, bool massSample);
  // Sets what the finder lists on `line`; returns whether it is a dense
  // and a mass sample line.
  std::pair<bool, bool> listFor(int32_t line);
  // What is wanted of template k in `orientation`, by its place in wanted_.
  static size_t slot(int k, Orientation orientation) {
    return 2 * static_cast<size_t>(k - 1) + (orientation == Orientation::kHalfTurned ? 1 : 0);
  }
  // Lists the templates and orientations of mass samples on their lines
  // only.
  void listMass(bool sample);

  std::string name_;
  Extensions extensions_;
  // The packing of a line's digits for the finder, where the painter has not
  // packed them.
  DigitBitKernels digitBits_;
  std::optional<RegionRequest> region_;
  std::optional<int> only_;
  std::string error_;
  std::optional<Drawing> drawing_;
  std::vector<std::string> templateLines_;
  std::unique_ptr<TemplateFinder> finder_;
  int columns_ = 0;
  int side_ = 0;
  // The picture lines whose completed occurrences can reach into the drawn
  // rows: the finder lists only while it is fed these.
  int32_t firstListedLine_ = 0;
  int32_t lastListedLine_ = 0;
  std::vector<Drawing::Wanted> wanted_;
  int wantedAll_ = 0;   // the templates and orientations wanted all
  bool anyDense_ = false;
  bool anyMass_ = false;
  bool massListed_ = false;  // whether those of mass samples are listed on the line at hand
  // The line before the first one handed over: the finder counts its lines
  // from that one.
  int32_t linesBefore_ = 0;
  // The lines on their way to findLine() on the other thread, in the
  // overview; last, so that its thread stops before the rest goes.
  std::unique_ptr<LineHandoff> handoff_;
};

}  // namespace testgen

#endif  // RENDER_FILE_DRAWER_H_
