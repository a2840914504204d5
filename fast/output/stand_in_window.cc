#include "fast/output/stand_in_window.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cpu/kernel_forms.h"

namespace testgen {

#if defined(__x86_64__)

// Flattened, so that the loop and its copies are compiled for AVX2 too.
[[gnu::target("avx2"), gnu::flatten]] void StandInWindow::pasteLinesOf32Avx2(int firstByte,
                                                                             const char* lines,
                                                                             ptrdiff_t lineStep,
                                                                             size_t length) {
  // The lambda is a function of its own and needs the target attribute itself to use the
  // intrinsics.
  const auto copyLine = [length](char* to, const char* from) __attribute__((target("avx2"))) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + length - 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), head);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + length - 32), tail);
  };
  pasteLinesWith(firstByte, lines, lineStep, copyLine);
}
#endif

void StandInWindow::pasteLinesOf32Serially(int firstByte, const char* lines, ptrdiff_t lineStep,
                                           size_t length) {
  pasteLinesWith(firstByte, lines, lineStep, [length](char* to, const char* from) {
    std::memcpy(to, from, 32);
    // Ends at the line's last byte: at length 50 it covers bytes 18 to 49, overlapping the first
    // copy. Above 64 a gap would open between the two.
    std::memcpy(to + length - 32, from + length - 32, 32);
  });
}

namespace {

using PasteLinesOf32 = decltype(StandInWindow::Kernels::pasteLinesOf32);

}  // namespace

StandInWindow::Kernels StandInWindow::kernelsFor(const Extensions& extensions) {
  // The forms of the kernel and what each needs, from the widest on.
  const KernelForm<PasteLinesOf32> forms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, &StandInWindow::pasteLinesOf32Avx2},
#endif
    {kNeedsNothing, &StandInWindow::pasteLinesOf32Serially},
  };
  return {chooseForm<PasteLinesOf32>(forms, extensions)};
}

}  // namespace testgen
