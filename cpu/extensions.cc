#include "cpu/extensions.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>
#endif

#include <cstdlib>

namespace testgen {

namespace {

#if defined(__x86_64__)
// The state components that the system saves for a program: the vector
// registers are usable only where it saves theirs.
[[gnu::target("xsave")]] uint64_t savedState() { return _xgetbv(0); }
#endif

constexpr VectorWidth kWidths[] = {VectorWidth::kPortable, VectorWidth::kAvx2,
                                   VectorWidth::kAvx512};

}  // namespace

Extensions processorExtensions() {
  Extensions runs;
#if defined(__x86_64__)
  // Three questions to the processor, asked here rather than by the
  // compiler's runtime, which asks it some twenty at every program's start,
  // whether the program asks anything or not: where the processor is
  // virtual each question traps, which costs a few percent of the run time
  // of the smaller files.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return runs;
  runs.popcnt = (ecx >> 23 & 1) != 0;
  constexpr uint64_t kVectorState = 0x6;                           // the SSE and AVX registers
  constexpr uint64_t kAvx512State = 0xE6;                          // and the mask and ZMM registers
  const uint64_t saved = (ecx >> 27 & 1) != 0 ? savedState() : 0;  // OSXSAVE
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return runs;
  runs.bmi2 = (ebx >> 8 & 1) != 0;
  const bool avx2 = (ebx >> 5 & 1) != 0 && (saved & kVectorState) == kVectorState;
  const bool avx512 =
      (ebx >> 16 & 1) != 0 && (ebx >> 30 & 1) != 0 && (saved & kAvx512State) == kAvx512State;
  // AVX-512 counts only where AVX2 does, so that each width includes the narrower ones.
  if (avx2) runs.vectors = avx512 ? VectorWidth::kAvx512 : VectorWidth::kAvx2;
#endif
  return runs;
}

std::string_view nameOf(VectorWidth width) {
  switch (width) {
    case VectorWidth::kPortable:
      return "portable";
    case VectorWidth::kAvx2:
      return "avx2";
    case VectorWidth::kAvx512:
      return "avx512";
  }
  return "";
}

std::optional<Extensions> cappedExtensions(Extensions processor,
                                           std::optional<std::string_view> setting) {
  if (!setting || setting->empty()) return processor;
  for (const VectorWidth cap : kWidths) {
    if (*setting != nameOf(cap)) continue;
    if (cap == VectorWidth::kPortable) return Extensions{};
    Extensions capped = processor;
    if (capped.vectors > cap) capped.vectors = cap;
    return capped;
  }
  return std::nullopt;
}

std::optional<Extensions> extensionsOfEnvironment(Extensions processor, std::string& unknown) {
  const std::string variable(kVectorsVariable);
  const char* setting = std::getenv(variable.c_str());
  const std::optional<Extensions> capped = cappedExtensions(
      processor, setting == nullptr ? std::nullopt : std::optional<std::string_view>(setting));
  if (!capped) {
    unknown = variable + " has the unknown value \"" + setting + "\"; it takes " +
              std::string(kVectorsValues);
  }
  return capped;
}

std::vector<Extensions> extensionLevels(Extensions processor) {
  std::vector<Extensions> levels;
  for (const VectorWidth cap : kWidths) {
    if (cap <= processor.vectors) levels.push_back(*cappedExtensions(processor, nameOf(cap)));
  }
  return levels;
}

}  // namespace testgen
