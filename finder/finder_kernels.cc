/*
 * Hands the same extensions to the three kernel choosers and gathers their choices in one table.
 */
#include "finder/finder_kernels.h"

namespace testgen {

FinderKernels chooseFinderKernels(const Extensions& extensions) {
  return {
      .digitBits = chooseDigitBitKernels(extensions),
      .steps = chooseColumnStepKernels(extensions),
      .masks = chooseColumnMaskKernels(extensions),
  };
}

}  // namespace testgen
