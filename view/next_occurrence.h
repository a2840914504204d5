// The next or previous occurrence of one template from a place in the
// picture, in reading order (row, column, then upright before half-turned,
// the order of search --list), across the whole file. The summary's counts
// of each band of rows say which band holds it; the finder is run over that
// band's rows alone.

#ifndef VIEW_NEXT_OCCURRENCE_H_
#define VIEW_NEXT_OCCURRENCE_H_

#include <cstdint>
#include <optional>

#include "core/orientation.h"
#include "finder/template_finder.h"
#include "view/served_file.h"

namespace testgen {

// A place between occurrences in reading order: just before cell (row,
// column), or, with `current`, just at the occurrence there in that
// orientation, which neither direction returns.
struct ReadingPlace {
  int32_t row;
  int column;
  std::optional<Orientation> current;
};

enum class Direction { kNext, kPrevious };

// The first occurrence of template k after `place` (kNext) or the last
// before it (kPrevious), in `orientation` or, without one, in either.
// REQUIRES: 1 <= k <= K, 1 <= place.row <= N, 1 <= place.column <= M.
std::optional<Occurrence> nextOccurrence(const ServedFile& file, int k,
                                         std::optional<Orientation> orientation,
                                         const ReadingPlace& place, Direction direction);

}  // namespace testgen

#endif  // VIEW_NEXT_OCCURRENCE_H_
