// The occurrences of a part of a file, found by the finder over the mapped
// rows of that part alone: those whose top row lies in a span of rows are
// complete S - 1 rows below it, so the finder is fed those rows and no more;
// those whose left column lies in a span of columns lie within it and S - 1
// columns to its right, so the finder is fed those columns of each row.

#ifndef VIEW_ROW_SEARCH_H_
#define VIEW_ROW_SEARCH_H_

#include <functional>

#include "core/orientation.h"
#include "finder/template_finder.h"
#include "render/axis.h"
#include "view/served_file.h"

namespace testgen {

// Whether the occurrences of template k in an orientation are wanted.
using WantedOccurrences = std::function<bool(int k, Orientation orientation)>;

// What the taker of an occurrence wants next.
enum class Wanting {
  kMore,          // the next occurrence
  kNoMoreOfThis,  // no more of this template in this orientation
  kNothing,       // no more at all: the search ends
};

// Calls `take` with every wanted occurrence whose top row lies in `tops`, in
// the order of row, column, template and orientation, with its row counted
// in the file. REQUIRES: 1 <= tops.first <= tops.last <= N.
void searchRows(const ServedFile& file, CellSpan tops, const WantedOccurrences& wanted,
                const std::function<Wanting(const Occurrence&)>& take);

// The same for the occurrences whose left column lies in `lefts` alone,
// with their columns counted in the file.
// REQUIRES: also 1 <= lefts.first <= lefts.last <= M.
void searchRegion(const ServedFile& file, CellSpan tops, CellSpan lefts,
                  const WantedOccurrences& wanted,
                  const std::function<Wanting(const Occurrence&)>& take);

}  // namespace testgen

#endif  // VIEW_ROW_SEARCH_H_
