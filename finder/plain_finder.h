// Every occurrence of the templates in a picture, found the plain way: every
// place, every template in both orientations, compared cell by cell. The
// reference that tests hold the finder to.

#ifndef FINDER_PLAIN_FINDER_H_
#define FINDER_PLAIN_FINDER_H_

#include <span>
#include <string>
#include <vector>

#include "core/orientation.h"
#include "finder/template_finder.h"

namespace testgen {

// Whether template k (its S lines in `templateLines` from (k - 1) * S on)
// lies at top-left cell (top, left) (0-based) of `picture` in `orientation`.
inline bool liesAt(std::span<const std::string> templateLines, int side, int k,
                   Orientation orientation, std::span<const std::string> picture, int top,
                   int left) {
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      const bool upright = orientation == Orientation::kUpright;
      const std::string& line = templateLines[(k - 1) * side + (upright ? r : side - 1 - r)];
      if (picture[top + r][left + c] != line[upright ? c : side - 1 - c]) return false;
    }
  }
  return true;
}

// In the order of row, column, template, upright first.
inline std::vector<Occurrence> plainOccurrences(std::span<const std::string> templateLines,
                                                int side, std::span<const std::string> picture) {
  std::vector<Occurrence> found;
  const int templates = static_cast<int>(templateLines.size()) / side;
  const int rows = static_cast<int>(picture.size());
  const int columns = rows == 0 ? 0 : static_cast<int>(picture[0].size());
  for (int top = 0; top + side <= rows; ++top) {
    for (int left = 0; left + side <= columns; ++left) {
      for (int k = 1; k <= templates; ++k) {
        for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
          if (liesAt(templateLines, side, k, orientation, picture, top, left)) {
            found.push_back(
                {static_cast<int16_t>(k), orientation, top + 1, static_cast<int16_t>(left + 1)});
          }
        }
      }
    }
  }
  return found;
}

}  // namespace testgen

#endif  // FINDER_PLAIN_FINDER_H_
