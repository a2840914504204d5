/*
 * Builds the kernel table by passing the same extensions to the chooser of each group of kernels.
 */
#include "fast/kernels/kernel_table.h"

namespace testgen {

Kernels chooseKernels(const Extensions& extensions) {
  // The initializers must keep the order of the fields in Kernels; one left out is
  // empty-initialized, which for rareHits means null function pointers.
  return {
      .lanes = chooseLaneKernels(extensions),
      .drawnDigits = DrawnDigits::kernelsFor(extensions),
      .hitBitmaps = chooseHitBitmapKernels(extensions),
      .rareHits = RareHits::kernelsFor(extensions),
      .cellDigits = chooseCellDigitKernels(extensions),
      .longCellDigits = chooseLongCellDigitKernels(extensions),
      .window = StandInWindow::kernelsFor(extensions),
  };
}

}  // namespace testgen
