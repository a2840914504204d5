#include "render/file_drawer.h"

#include <array>
#include <new>
#include <system_error>
#include <utility>

#include "finder/digit_bits.h"

namespace testgen {

FileDrawer::FileDrawer(std::string name, std::optional<RegionRequest> region, Extensions extensions,
                       std::optional<int> only)
    : name_(std::move(name)),
      extensions_(extensions),
      digitBits_(chooseDigitBitKernels(extensions)),
      region_(std::move(region)),
      only_(only) {}

FileDrawer::~FileDrawer() = default;

void FileDrawer::header(const FileHeader& header) {
  drawing_ = Drawing::create(header, region_, name_, extensions_, &error_, only_);
  if (!drawing_) return;
  for (int k = 1; k <= header.templates; ++k) {
    for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
      wanted_.push_back(drawing_->wanted(k, orientation));
      if (wanted_.back() == Drawing::Wanted::kAll) ++wantedAll_;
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
  // A region's dots of dense occurrences go into the canvas, which the
  // painter writes: there the search stays on the reader's thread, as it
  // does where the thread or its buffers cannot be had.
  if (!drawing_->layout().region) {
    try {
      handoff_ = std::make_unique<LineHandoff>(
          kRowWords, [this](int32_t line, std::span<const uint64_t> bits) {
            findLine(line, std::span<const uint64_t, kRowWords>(bits.data(), kRowWords));
          });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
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

void FileDrawer::listMass(bool sample) {
  for (int k = 1; k <= finder_->templates(); ++k) {
    for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
      if (wanted_[slot(k, orientation)] == Drawing::Wanted::kMass) {
        finder_->setListed(k, orientation, sample);
      }
    }
  }
  massListed_ = sample;
}

void FileDrawer::pictureLine(int32_t line, std::string_view digits) {
  if (!drawing_) return;
  // Painted first, while the reader has just brought the digits to hand.
  drawing_->pictureLine(line, digits);
  // The painter's bits of the line, where it packed them, spare the finder
  // a pass over the digits.
  const std::optional<std::span<const uint64_t, kRowWords>> packed = drawing_->packedLine();
  if (handoff_) {
    if (packed) {
      handoff_->add(line, *packed);
    } else {
      std::array<uint64_t, kRowWords> bits;
      digitBits_.packDigits(digits, bits.data());
      handoff_->add(line, bits);
    }
  } else if (packed) {
    findLine(line, *packed);
  } else {
    findLine(line, digits);
  }
}

void FileDrawer::findLine(int32_t line, std::string_view digits) {
  const auto [denseSample, massSample] = listFor(line);
  draw(finder_->addLine(digits), denseSample, massSample);
}

void FileDrawer::findLine(int32_t line, std::span<const uint64_t, kRowWords> bits) {
  const auto [denseSample, massSample] = listFor(line);
  draw(finder_->addPackedLine(bits), denseSample, massSample);
}

std::pair<bool, bool> FileDrawer::listFor(int32_t line) {
  if (!finder_) {
    startFinder();
    linesBefore_ = line - 1;
  }
  // A change of what is listed applies from the next line that is fed.
  if (line == firstListedLine_) {
    for (int k = 1; k <= finder_->templates(); ++k) {
      for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
        finder_->setListed(k, orientation,
                           wanted_[slot(k, orientation)] == Drawing::Wanted::kAll);
      }
    }
  } else if (line == lastListedLine_ + 1) {
    finder_->listAll(false);
    anyDense_ = false;
    anyMass_ = false;
  }
  // Mass samples are listed on their lines only, by a change of what is
  // listed, which costs a pass over the columns: they are far apart. Dense
  // samples stay listed, and the listing pauses on the lines between them
  // once nothing is wanted all: a pause costs nothing.
  const bool massSample = anyMass_ && drawing_->massSampleLine(line);
  if (massSample != massListed_) listMass(massSample);
  const bool denseSample = anyDense_ && drawing_->denseSampleLine(line);
  finder_->pauseListing(wantedAll_ == 0 && !denseSample && !massSample);
  return {denseSample, massSample};
}

void FileDrawer::draw(std::span<const Occurrence> occurrences, bool denseSample, bool massSample) {
  // The rest of a line's occurrences of one that has just become sampled or
  // unwanted come all the same; samples count only on their lines.
  for (Occurrence found : occurrences) {
    found.row = static_cast<int32_t>(found.row + linesBefore_);
    Drawing::Wanted& wanted = wanted_[slot(found.k, found.orientation)];
    Drawing::Wanted next = wanted;
    switch (wanted) {
      case Drawing::Wanted::kAll:
        next = drawing_->occurrence(found.k, found.orientation, found.row, found.column);
        break;
      case Drawing::Wanted::kDense:
        if (denseSample) {
          next = drawing_->denseSample(found.k, found.orientation, found.row, found.column);
        }
        break;
      case Drawing::Wanted::kMass:
        if (massSample) drawing_->massSample(found.k, found.orientation, found.row, found.column);
        break;
      case Drawing::Wanted::kNone:
        break;
    }
    if (next == wanted) continue;
    if (wanted == Drawing::Wanted::kAll) --wantedAll_;
    wanted = next;
    // Dense samples stay listed; mass samples are listed on their lines.
    if (next != Drawing::Wanted::kDense) finder_->setListed(found.k, found.orientation, false);
    anyDense_ = anyDense_ || next == Drawing::Wanted::kDense;
    anyMass_ = anyMass_ || next == Drawing::Wanted::kMass;
  }
}

const Canvas& FileDrawer::finish() {
  if (handoff_) handoff_->drain();
  std::vector<OccurrenceCount> counts;
  for (int k = 1; k <= finder_->templates(); ++k) {
    counts.push_back(
        {finder_->count(k, Orientation::kUpright), finder_->count(k, Orientation::kHalfTurned)});
  }
  return drawing_->finish(counts);
}

const Canvas& FileDrawer::finish(const std::vector<OccurrenceCount>& counts) {
  if (handoff_) handoff_->drain();
  return drawing_->finish(counts);
}

}  // namespace testgen
