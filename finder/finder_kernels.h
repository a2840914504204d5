// The table of the finder's kernels: each in the widest form that the
// extensions handed to the finder allow, chosen once when the finder is
// made, from the forms and needs that each kernel lists beside it (in the
// terms of cpu/kernel_forms.h). Nothing that searches asks which extensions
// there are: it calls the form it was handed.

#ifndef FINDER_FINDER_KERNELS_H_
#define FINDER_FINDER_KERNELS_H_

#include "cpu/extensions.h"
#include "finder/column_masks.h"
#include "finder/column_steps.h"
#include "finder/digit_bits.h"

namespace testgen {

struct FinderKernels {
  DigitBitKernels digitBits;
  ColumnStepKernels steps;
  ColumnMaskKernels masks;
};

// Every kernel in the widest of its forms whose needs `extensions` meet.
// REQUIRES: the processor runs `extensions`.
FinderKernels chooseFinderKernels(const Extensions& extensions);

}  // namespace testgen

#endif  // FINDER_FINDER_KERNELS_H_
