#include "cpu/vector_width.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>
#endif

namespace testgen {

namespace {

#if defined(__x86_64__)
// The state components that the system saves for a program: the vector
// registers are usable only where it saves theirs.
[[gnu::target("xsave")]] uint64_t savedState() { return _xgetbv(0); }
#endif

}  // namespace

std::array<bool, kExtensions> probeExtensions() {
  std::array<bool, kExtensions> runs{};
#if defined(__x86_64__)
  // Three questions to the processor, asked here rather than by the
  // compiler's runtime, which asks it some twenty at every program's start,
  // whether the program asks anything or not: where the processor is
  // virtual each traps, about 5 us here, a tenth of a millisecond in all,
  // a few percent of the run time of the smaller files.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return runs;
  runs[static_cast<size_t>(Extension::kPopcnt)] = (ecx >> 23 & 1) != 0;
  constexpr uint64_t kVectorState = 0x6;                           // the SSE and AVX registers
  constexpr uint64_t kAvx512State = 0xE6;                          // and the mask and ZMM registers
  const uint64_t saved = (ecx >> 27 & 1) != 0 ? savedState() : 0;  // OSXSAVE
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return runs;
  runs[static_cast<size_t>(Extension::kBmi2)] = (ebx >> 8 & 1) != 0;
  runs[static_cast<size_t>(Extension::kAvx2)] =
      (ebx >> 5 & 1) != 0 && (saved & kVectorState) == kVectorState;
  // AVX-512 with its byte and word instructions: F and BW.
  runs[static_cast<size_t>(Extension::kAvx512bw)] =
      (ebx >> 16 & 1) != 0 && (ebx >> 30 & 1) != 0 && (saved & kAvx512State) == kAvx512State;
#endif
  return runs;
}

}  // namespace testgen
