// The forms of a kernel, one per instruction set, each with what it needs of
// the processor, and the one rule by which a form is chosen: the first, from
// the widest on, whose needs the extensions of the run meet. A kernel's
// forms and needs are listed beside it; its form is chosen once, into the
// table of the fast path when a run starts (fast/kernels/kernel_table.h) or
// into the finder's when a finder is made (finder/finder_kernels.h), and
// never asked about again.

#ifndef CPU_KERNEL_FORMS_H_
#define CPU_KERNEL_FORMS_H_

#include <span>

#include "cpu/extensions.h"

namespace testgen {

// What a form of a kernel runs of the processor: vectors up to `vectors`
// (AVX2, or AVX-512 F and BW), and BMI2's bit extraction, POPCNT's count.
struct KernelNeeds {
  VectorWidth vectors = VectorWidth::kPortable;
  bool bmi2 = false;
  bool popcnt = false;

  constexpr bool metBy(const Extensions& extensions) const {
    return extensions.vectors >= vectors && (extensions.bmi2 || !bmi2) &&
           (extensions.popcnt || !popcnt);
  }
};

inline constexpr KernelNeeds kNeedsNothing{};
inline constexpr KernelNeeds kNeedsAvx2{.vectors = VectorWidth::kAvx2};
inline constexpr KernelNeeds kNeedsAvx512{.vectors = VectorWidth::kAvx512};

// One form of a kernel whose calls go through a `Function` pointer.
template <class Function>
struct KernelForm {
  KernelNeeds needs;
  Function function;
};

// The first of `forms` whose needs `extensions` meet. The forms are listed
// from the widest on, the last one portable, needing nothing.
template <class Function>
constexpr Function chooseForm(std::span<const KernelForm<Function>> forms,
                              const Extensions& extensions) {
  for (const KernelForm<Function>& form : forms) {
    if (form.needs.metBy(extensions)) return form.function;
  }
  return forms.back().function;
}

}  // namespace testgen

#endif  // CPU_KERNEL_FORMS_H_
