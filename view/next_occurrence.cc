/*
 * Finds the neighbouring occurrence by walking the bands outwards from the place, passing over
 * those that the summary counts as empty for the template and orientation. The first band with a
 * count is searched row by row, and the walk goes on if all its occurrences lie on the wrong side
 * of the place.
 */
#include "view/next_occurrence.h"

#include <algorithm>
#include <tuple>

#include "view/row_search.h"

namespace testgen {

namespace {

// The position in reading order: occurrences and places compare by it.
using ReadingKey = std::tuple<int32_t, int, int>;

// Tuples compare from the left, so row 3, column 9 comes before row 4, column 1, and the
// orientation decides within one cell.
ReadingKey keyOf(const Occurrence& found) {
  return {found.row, found.column, found.orientation == Orientation::kHalfTurned ? 1 : 0};
}

bool wantedOrientation(std::optional<Orientation> wanted, Orientation orientation) {
  return !wanted || *wanted == orientation;
}

}  // namespace

std::optional<Occurrence> nextOccurrence(const ServedFile& file, int k,
                                         std::optional<Orientation> orientation,
                                         const ReadingPlace& place, Direction direction) {
  const FileSummary& summary = file.summary();
  const int32_t rows = file.header().rows;
  // A place just before a cell sorts before both of its occurrences; one at
  // an occurrence sorts with it, and the search passes over it.
  const ReadingKey at{place.row, place.column,
                      place.current ? (*place.current == Orientation::kHalfTurned ? 1 : 0) : -1};
  const auto inBand = [&](int band) {
    uint64_t total = 0;
    for (const Orientation each : {Orientation::kUpright, Orientation::kHalfTurned}) {
      if (wantedOrientation(orientation, each)) {
        total += summary.bandOccurrences[summary.bandIndex(k, each, band)];
      }
    }
    return total;
  };
  const WantedOccurrences wanted = [&](int template_, Orientation each) {
    return template_ == k && wantedOrientation(orientation, each);
  };
  // Rows are 1-based and bands 0-based: row 64 lies in band 0, row 65 in band 1.
  const int first = (place.row - 1) / kBandRows;
  if (direction == Direction::kNext) {
    for (int band = first; band < summary.bands(); ++band) {
      if (inBand(band) == 0) continue;
      // In the place's own band the rows above it cannot hold a later occurrence, so the search
      // starts at its row.
      const CellSpan tops{band == first ? place.row : band * kBandRows + 1,
                          std::min(rows, (band + 1) * kBandRows)};
      std::optional<Occurrence> found;
      searchRows(file, tops, wanted, [&](const Occurrence& each) {
        if (keyOf(each) <= at) return Wanting::kMore;
        found = each;
        return Wanting::kNothing;
      });
      if (found) return found;
    }
    return std::nullopt;
  }
  for (int band = first; band >= 0; --band) {
    if (inBand(band) == 0) continue;
    const CellSpan tops{band * kBandRows + 1,
                        band == first ? place.row : std::min(rows, (band + 1) * kBandRows)};
    std::optional<Occurrence> found;
    searchRows(file, tops, wanted, [&](const Occurrence& each) {
      // The search runs forwards, so each earlier occurrence replaces the one before it, and the
      // first at or past the place ends the search with the nearest one kept.
      if (keyOf(each) >= at) return Wanting::kNothing;
      found = each;
      return Wanting::kMore;
    });
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace testgen
