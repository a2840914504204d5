// The widths of vector instructions that the fast code may choose from at
// run time, so that one binary runs on every x86-64 processor, and the
// other instruction set extensions it may use.

#ifndef CPU_VECTOR_WIDTH_H_
#define CPU_VECTOR_WIDTH_H_

#include <array>
#include <cstddef>
#include <vector>

namespace testgen {

enum class Extension { kAvx2, kAvx512bw, kBmi2, kPopcnt };
inline constexpr size_t kExtensions = 4;

// Which extensions this processor runs, by Extension, asked once.
std::array<bool, kExtensions> probeExtensions();

// Whether this processor runs `extension`.
inline bool processorRuns(Extension extension) {
  static const std::array<bool, kExtensions> runs = probeExtensions();
  return runs[static_cast<size_t>(extension)];
}

enum class VectorWidth { kNone, kAvx2, kAvx512 };

// The widest that this processor runs (AVX-512 with its byte and word
// instructions).
inline VectorWidth widestVectors() {
  if (processorRuns(Extension::kAvx512bw)) return VectorWidth::kAvx512;
  if (processorRuns(Extension::kAvx2)) return VectorWidth::kAvx2;
  return VectorWidth::kNone;
}

// Every width this processor runs, the portable code's first.
inline std::vector<VectorWidth> vectorWidths() {
  std::vector<VectorWidth> widths{VectorWidth::kNone};
  for (VectorWidth width : {VectorWidth::kAvx2, VectorWidth::kAvx512}) {
    if (width <= widestVectors()) widths.push_back(width);
  }
  return widths;
}

}  // namespace testgen

#endif  // CPU_VECTOR_WIDTH_H_
