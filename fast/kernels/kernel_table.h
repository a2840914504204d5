// The table of the fast path's kernels: each in the widest form that the
// run's extensions allow, chosen once when the run starts, from the forms
// and needs that each kernel lists beside it. Nothing that computes asks
// which extensions there are: it calls the form it was handed.

#ifndef FAST_KERNELS_KERNEL_TABLE_H_
#define FAST_KERNELS_KERNEL_TABLE_H_

#include "cpu/extensions.h"
#include "fast/draws/draw_lanes.h"
#include "fast/draws/drawn_digits.h"
#include "fast/draws/hit_bitmaps.h"
#include "fast/hits/rare_hits.h"
#include "fast/output/stand_in_window.h"
#include "fast/walks/cell_digits.h"
#include "fast/walks/long_cell_digits.h"

namespace testgen {

struct Kernels {
  LaneKernels lanes;
  DrawnDigits::Kernels drawnDigits;
  HitBitmapKernels hitBitmaps;
  RareHits::Kernels rareHits;
  CellDigitKernels cellDigits;
  LongCellDigitKernels longCellDigits;
  StandInWindow::Kernels window;
};

// Every kernel in the widest of its forms whose needs `extensions` meet.
// REQUIRES: the processor runs `extensions`.
Kernels chooseKernels(const Extensions& extensions);

}  // namespace testgen

#endif  // FAST_KERNELS_KERNEL_TABLE_H_
