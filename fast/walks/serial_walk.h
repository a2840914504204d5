// The quiet cells of a pattern walked one after the other, every draw
// looked at: what the faster walks must agree with.

#ifndef FAST_WALKS_SERIAL_WALK_H_
#define FAST_WALKS_SERIAL_WALK_H_

#include <cstddef>

#include "fast/stream/draw_stream.h"
#include "patterns/cell_pattern.h"

namespace testgen {

// walkQuietCells (fast/walks/quiet_walks.h) cell after cell, draw after draw:
// the plain form of every walk, which gives the shown cells in `shown`.
size_t walkQuietCellsSerially(DrawStream& draws, const CellPattern& pattern, size_t cells,
                              char* row, ShownCells& shown);

}  // namespace testgen

#endif  // FAST_WALKS_SERIAL_WALK_H_
