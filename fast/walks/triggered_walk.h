// The walk over quiet cells with long cells of which only rare tests make
// events: only the trigger of long cells is marked in the computed draws, the
// rare tests' hits come from their lists, and a cell is looked at draw by
// draw only where a hit falls into it.

#ifndef FAST_WALKS_TRIGGERED_WALK_H_
#define FAST_WALKS_TRIGGERED_WALK_H_

#include <cstddef>

#include "fast/stream/draw_stream.h"
#include "patterns/cell_pattern.h"

namespace testgen {

// walkQuietCells (fast/walks/quiet_walks.h) for the cells of
// Walk::kTriggeredCells, kPairedLongCells and kShiftingLongCells.
size_t walkTriggeredCells(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row);

}  // namespace testgen

#endif  // FAST_WALKS_TRIGGERED_WALK_H_
