#include "render/file_drawer.h"

#include <utility>

namespace testgen {

FileDrawer::FileDrawer(std::string name, std::optional<RegionRequest> region, Extensions extensions,
                       std::optional<int> only)
    : name_(std::move(name)), extensions_(extensions), region_(std::move(region)), only_(only) {}

FileDrawer::~FileDrawer() = default;

void FileDrawer::header(const FileHeader& header) {
  drawing_ = Drawing::create(header, region_, name_, extensions_.vectors, &error_, only_);
  if (!drawing_) return;
  for (int k = 1; k <= header.templates; ++k) {
    for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
      wanted_.push_back(drawing_->wanted(k, orientation));
    }
  }
  columns_ = header.columns;
  side_ = header.side;
  templateLines_.reserve(static_cast<size_t>(header.templates) * header.side);
  // An occurrence is completed by the line of its bottom row, S - 1 lines
  // below its top.
  const CellSpan rows = drawing_->layout().rows.cells();
  firstListedLine_ = rows.first;
  lastListedLine_ = rows.last + header.side - 1;
}

void FileDrawer::templateLine(int k, int r, std::string_view digits) {
  if (!drawing_) return;
  templateLines_.emplace_back(digits);
  drawing_->templateLine(k, r, digits);
}

void FileDrawer::startFinder() {
  finder_ = std::make_unique<TemplateFinder>(columns_, side_, templateLines_, extensions_);
  templateLines_.clear();
  templateLines_.shrink_to_fit();
}

void FileDrawer::listSamples(bool sample) {
  for (int k = 1; k <= finder_->templates(); ++k) {
    for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
      if (wanted_[slot(k, orientation)] == Drawing::Wanted::kSampled) {
        finder_->setListed(k, orientation, sample);
      }
    }
  }
  sampling_ = sample;
}

void FileDrawer::pictureLine(int32_t line, std::string_view digits) {
  if (!drawing_) return;
  // Painted first, while the reader has just brought the digits to hand.
  drawing_->pictureLine(line, digits);
  if (!finder_) startFinder();
  // A change of what is listed applies from the next line that is fed.
  const bool sample = anySampled_ && drawing_->sampleLine(line);
  if (line == firstListedLine_) {
    for (int k = 1; k <= finder_->templates(); ++k) {
      for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
        finder_->setListed(k, orientation,
                           wanted_[slot(k, orientation)] == Drawing::Wanted::kAll);
      }
    }
  } else if (line == lastListedLine_ + 1) {
    finder_->listAll(false);
    anySampled_ = false;
  } else if (sample != sampling_) {
    listSamples(sample);
  }
  // The rest of a line's occurrences of one that has just become sampled or
  // unwanted come all the same; it is unlisted once, and those of sampled
  // ones count only on sample lines.
  for (const Occurrence& found : finder_->addLine(digits)) {
    Drawing::Wanted& wanted = wanted_[slot(found.k, found.orientation)];
    if (wanted == Drawing::Wanted::kSampled) {
      if (sampling_) {
        drawing_->sampledOccurrence(found.k, found.orientation, found.row, found.column);
      }
      continue;
    }
    if (wanted == Drawing::Wanted::kNone) continue;
    const Drawing::Wanted next =
        drawing_->occurrence(found.k, found.orientation, found.row, found.column);
    if (next == wanted) continue;
    wanted = next;
    finder_->setListed(found.k, found.orientation, false);
    anySampled_ = anySampled_ || next == Drawing::Wanted::kSampled;
  }
}

const Canvas& FileDrawer::finish() {
  std::vector<OccurrenceCount> counts;
  for (int k = 1; k <= finder_->templates(); ++k) {
    counts.push_back(
        {finder_->count(k, Orientation::kUpright), finder_->count(k, Orientation::kHalfTurned)});
  }
  return drawing_->finish(counts);
}

}  // namespace testgen
