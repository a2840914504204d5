// The legend beside the picture: the colour of each orientation, every
// template's occurrences in both, which of them are too many to mark, and
// what the picture's pixels stand for.

#ifndef RENDER_LEGEND_H_
#define RENDER_LEGEND_H_

#include <cstdint>
#include <vector>

#include "render/axis.h"
#include "render/canvas.h"

namespace testgen {

// What the legend says of one template, in each orientation: how often the
// search found it, and whether those occurrences are left unmarked.
struct TemplateTally {
  uint64_t upright = 0;
  uint64_t halfTurned = 0;
  bool uprightUnmarked = false;
  bool halfTurnedUnmarked = false;
};

int legendWidth();
int legendHeight(int templates);

// Draws the legend with its top left corner at `at`; `tallies[k - 1]` is
// template k's. `markLimit` is the most occurrences of a template in one
// orientation that are marked, in the region when `region`.
void drawLegend(Canvas& canvas, Point at, const std::vector<TemplateTally>& tallies,
                const Axis& rows, const Axis& columns, int markLimit, bool region);

}  // namespace testgen

#endif  // RENDER_LEGEND_H_
