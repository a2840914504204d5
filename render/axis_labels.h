// The row numbers on the left of the picture and the column numbers above
// it, each at a short tick, at round numbers far enough apart to be read.

#ifndef RENDER_AXIS_LABELS_H_
#define RENDER_AXIS_LABELS_H_

#include <vector>

#include "render/axis.h"
#include "render/canvas.h"

namespace testgen {

// Room for the numbers and their ticks beside the picture's frame.
int rowLabelsWidth(int largestRow);
int columnLabelsHeight();

// The cells that are numbered: the axis's first cell, then the multiples of
// the smallest of 1, 2, 5, 10, 20, 50, ... that puts them at least `spacing`
// pixels apart, except those closer than that to the first.
std::vector<int> labelledCells(const Axis& axis, int spacing);

// `picture` is where the picture's pixels lie.
void drawRowLabels(Canvas& canvas, const Axis& rows, const Rect& picture);
void drawColumnLabels(Canvas& canvas, const Axis& columns, const Rect& picture);

}  // namespace testgen

#endif  // RENDER_AXIS_LABELS_H_
