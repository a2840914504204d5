// The legend beside the picture: every template's occurrences in both
// orientations, in the colours of their outlines, which of them are too
// many to outline, the keys to the colours of breaks, the map and dashes, and
// what the picture's pixels stand for. A region's legend counts what
// reaches into the region and, beside it, the whole file's.

#ifndef RENDER_LEGEND_H_
#define RENDER_LEGEND_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "render/axis.h"
#include "render/canvas.h"

namespace testgen {

// What the legend says of one template, in each orientation: how often it
// occurs in what the picture shows (the region, or the whole file), whether
// those occurrences are left unoutlined, and in a region the whole file's
// counts.
struct TemplateTally {
  uint64_t upright = 0;
  uint64_t halfTurned = 0;
  bool uprightUnmarked = false;
  bool halfTurnedUnmarked = false;
  uint64_t fileUpright = 0;
  uint64_t fileHalfTurned = 0;
};

struct LegendFacts {
  bool region = false;
  int markLimit = 0;         // the most occurrences outlined in one orientation
  std::optional<int> only;   // the one template shown
};

int legendWidth(bool region);
int legendHeight(int templates);

// Draws the legend with its top left corner at `at`; `tallies[k - 1]` is
// template k's.
void drawLegend(Canvas& canvas, Point at, const std::vector<TemplateTally>& tallies,
                const Axis& rows, const Axis& columns, const LegendFacts& facts);

}  // namespace testgen

#endif  // RENDER_LEGEND_H_
