// The walk over quiet cells whose draws are computed a block ahead: every
// draw that a test or a trigger looks at is marked in the stream's bitmaps,
// and the walk goes from one marked draw to the next.

#ifndef FAST_WALKS_COMPUTED_WALK_H_
#define FAST_WALKS_COMPUTED_WALK_H_

#include <cstddef>

#include "fast/stream/draw_stream.h"
#include "patterns/cell_pattern.h"

namespace testgen {

// walkQuietCells (fast/walks/quiet_walks.h) for the cells of Walk::kComputedCells.
size_t walkComputedCells(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row);

}  // namespace testgen

#endif  // FAST_WALKS_COMPUTED_WALK_H_
