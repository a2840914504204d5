// The widths of vector instructions that the fast code may choose from at
// run time, so that one binary runs on every x86-64 processor.

#ifndef SUPPORT_VECTOR_WIDTH_H_
#define SUPPORT_VECTOR_WIDTH_H_

#include <vector>

enum class VectorWidth { kNone, kAvx2, kAvx512 };

// The widest that this processor runs (AVX-512 with its byte and word
// instructions).
inline VectorWidth widestVectors() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512bw")) return VectorWidth::kAvx512;
  if (__builtin_cpu_supports("avx2")) return VectorWidth::kAvx2;
#endif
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

#endif  // SUPPORT_VECTOR_WIDTH_H_
