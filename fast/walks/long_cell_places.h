// Walks over cells of two draws whose second is the trigger of long cells,
// which only rare tests make events of: many places a step, decided from the
// bitmaps of the triggers split by the parity of their positions, without a
// branch on each cell.

#ifndef FAST_WALKS_LONG_CELL_PLACES_H_
#define FAST_WALKS_LONG_CELL_PLACES_H_

#include <cstddef>
#include <cstdint>

#include "fast/stream/draw_stream.h"
#include "fast/walks/long_cell_digits.h"

namespace testgen {

// Walks cells of two draws whose second is the trigger, long cells being
// four draws, in chunks of 64 places, 128 draws, then up to 64 places more,
// before the cell that holds the draw at `rare` or that the row has no room
// for. A long cell takes the place of two short ones, and the cells keep
// their grid: in the triggers of the 64 places, a run of consecutive ones
// makes long cells of its first, third, fifth ... place, each hiding the
// trigger of the place after it. Writes the digits of the long cells at
// `out`, moves `out` past the cells walked, and returns the start of the
// next cell.
// REQUIRES: a cell starts at p, the triggers are marked up to rare, and
// marks and draws are readable 130 draws past it.
size_t walkPairedLongCells(const DrawStream::SplitHits& triggers, const uint16_t* upper, size_t p,
                           size_t rare, char*& out, const char* rowEnd,
                           const LongCellDigitKernels& kernels);

// Walks cells of two draws whose second is the trigger, long cells being
// five draws, one long cell a step, up to the cell that holds the draw at
// `rare` or that the row has no room for. The triggers of the cells from a
// start s on are the marks of the positions of the other parity from s + 1
// on, and the first of them ends the short cells; a long cell moves the
// cells after it onto the other parity. So the walk goes from place to
// place of the two parities in turn: from trigger place k of one parity,
// the short cells, n of them, and a long cell lead to place k + n + 2 of
// odd positions, or from there to k + n + 3 of even ones. The marks are
// read from wherever the walk stands, so that it makes no branch on where
// in a word they lie, and those of both parities at once: the step on odd
// positions mostly finds its trigger among the marks read with those of
// the step before it, and waits for no load of its own. Writes the digits
// of the long cells at `out`, moves `out` past the cells walked, and
// returns the start of the next cell.
// REQUIRES: a cell starts at p, the triggers are marked up to rare, and
// their words are readable 8 bytes past the place of rare.
size_t walkShiftingLongCells(const DrawStream::SplitHits& triggers, const uint16_t* upper, size_t p,
                             size_t rare, char*& out, const char* rowEnd);

}  // namespace testgen

#endif  // FAST_WALKS_LONG_CELL_PLACES_H_
