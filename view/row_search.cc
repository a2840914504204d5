#include "view/row_search.h"

#include <algorithm>

namespace testgen {

void searchRows(const ServedFile& file, CellSpan tops, const WantedOccurrences& wanted,
                const std::function<Wanting(const Occurrence&)>& take) {
  searchRegion(file, tops, {1, file.header().columns}, wanted, take);
}

void searchRegion(const ServedFile& file, CellSpan tops, CellSpan lefts,
                  const WantedOccurrences& wanted,
                  const std::function<Wanting(const Occurrence&)>& take) {
  const FileHeader& header = file.header();
  // Every occurrence found in these columns starts in `lefts`: one that
  // starts further right would reach past them.
  const int lastColumn = std::min<int>(header.columns, lefts.last + header.side - 1);
  const auto left = static_cast<size_t>(lefts.first - 1);
  const auto width = static_cast<size_t>(lastColumn) - left;
  TemplateFinder finder(static_cast<int>(width), header.side, file.summary().templateLines);
  for (int k = 1; k <= finder.templates(); ++k) {
    for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
      finder.setListed(k, orientation, wanted(k, orientation));
    }
  }
  const int32_t last = std::min<int32_t>(header.rows, tops.last + header.side - 1);
  const int32_t before = tops.first - 1;
  for (int32_t row = tops.first; row <= last; ++row) {
    for (Occurrence found : finder.addLine(file.line(row).substr(left, width))) {
      // The rest of a line's occurrences of one no longer wanted come all
      // the same; they are passed over.
      if (!finder.listed(found.k, found.orientation)) continue;
      found.row = static_cast<int32_t>(found.row + before);
      found.column = static_cast<int16_t>(found.column + left);
      switch (take(found)) {
        case Wanting::kMore:
          break;
        case Wanting::kNoMoreOfThis:
          finder.setListed(found.k, found.orientation, false);
          break;
        case Wanting::kNothing:
          return;
      }
    }
  }
}

}  // namespace testgen
