#include "cpu/vector_width.h"

#include <gtest/gtest.h>

namespace testgen {

#if defined(__x86_64__)
// The processor's own answers against those of the compiler's runtime,
// which asks it the same questions its own way.
TEST(ProbeExtensionsTest, SameAsCompilerRuntime) {
  struct Case {
    Extension extension;
    bool runtime;
    const char* name;
  };
  const Case cases[] = {
      {Extension::kAvx2, __builtin_cpu_supports("avx2") != 0, "avx2"},
      {Extension::kAvx512bw, __builtin_cpu_supports("avx512bw") != 0, "avx512bw"},
      {Extension::kBmi2, __builtin_cpu_supports("bmi2") != 0, "bmi2"},
      {Extension::kPopcnt, __builtin_cpu_supports("popcnt") != 0, "popcnt"},
  };
  const std::array<bool, kExtensions> probed = probeExtensions();
  for (const Case& c : cases) {
    EXPECT_EQ(probed[static_cast<size_t>(c.extension)], c.runtime) << c.name;
    EXPECT_EQ(processorRuns(c.extension), c.runtime) << c.name;
  }
}
#endif

}  // namespace testgen
