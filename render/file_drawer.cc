#include "render/file_drawer.h"

#include <utility>

namespace testgen {

FileDrawer::FileDrawer(std::string name, std::optional<RegionRequest> region, Extensions extensions)
    : name_(std::move(name)), extensions_(extensions), region_(std::move(region)) {}

FileDrawer::~FileDrawer() = default;

void FileDrawer::header(const FileHeader& header) {
  drawing_ = Drawing::create(header, region_, name_, extensions_.vectors, &error_);
  if (!drawing_) return;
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

void FileDrawer::pictureLine(int32_t line, std::string_view digits) {
  if (!drawing_) return;
  // Painted first, while the reader has just brought the digits to hand.
  drawing_->pictureLine(line, digits);
  if (!finder_) {
    startFinder();
    linesBefore_ = line - 1;
  }
  // A change of what is listed applies from the next line that is fed.
  if (line == firstListedLine_) {
    for (int k = 1; k <= finder_->templates(); ++k) {
      for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
        finder_->setListed(k, orientation, !drawing_->unmarked(k, orientation));
      }
    }
  } else if (line == lastListedLine_ + 1) {
    finder_->listAll(false);
  }
  // The rest of a line's occurrences of one that has just become too many
  // come all the same; it is unlisted once.
  for (const Occurrence& found : finder_->addLine(digits)) {
    if (!drawing_->occurrence(found.k, found.orientation, linesBefore_ + found.row,
                              found.column) &&
        finder_->listed(found.k, found.orientation)) {
      finder_->setListed(found.k, found.orientation, false);
    }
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

const Canvas& FileDrawer::finish(const std::vector<OccurrenceCount>& counts) {
  return drawing_->finish(counts);
}

}  // namespace testgen
