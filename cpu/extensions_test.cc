/*
 * Checks the processor probe against the compiler runtime's answers on the machine that runs the
 * test, then the capping and the list of levels on made-up processors, so those two give the same
 * results on any machine. Every comparison goes through whole values or all three fields, so a
 * wrong flag fails as a wrong width does.
 */
#include "cpu/extensions.h"

#include <gtest/gtest.h>

namespace testgen {
namespace {

#if defined(__x86_64__)
// The processor's own answers against those of the compiler's runtime,
// which asks it the same questions its own way.
TEST(ProcessorExtensionsTest, SameAsCompilerRuntime) {
  const Extensions probed = processorExtensions();
  const bool avx2 = __builtin_cpu_supports("avx2") != 0;
  // AVX-512 counts only on top of AVX2, since each width includes the narrower ones.
  const bool avx512 =
      avx2 && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  EXPECT_EQ(probed.vectors, avx512 ? VectorWidth::kAvx512
                            : avx2 ? VectorWidth::kAvx2
                                   : VectorWidth::kPortable);
  EXPECT_EQ(probed.bmi2, __builtin_cpu_supports("bmi2") != 0);
  EXPECT_EQ(probed.popcnt, __builtin_cpu_supports("popcnt") != 0);
}
#endif

TEST(CappedExtensionsTest, TheWidestThatBothAllow) {
  constexpr Extensions kAll{VectorWidth::kAvx512, true, true};
  constexpr Extensions kAvx2Only{VectorWidth::kAvx2, true, true};
  constexpr Extensions kOldest{};
  struct Case {
    Extensions processor;
    std::optional<std::string_view> setting;
    std::optional<Extensions> capped;
  };
  // An empty optional means a refused value, unlike kOldest, which is a valid cap to portable
  // code: "avx2 " with its trailing blank is refused, not trimmed.
  const Case cases[] = {
      {kAll, std::nullopt, kAll},
      {kAll, "", kAll},
      {kAll, "avx512", kAll},
      {kAll, "avx2", Extensions{VectorWidth::kAvx2, true, true}},
      {kAll, "portable", kOldest},
      {kAvx2Only, "avx512", kAvx2Only},
      {kAvx2Only, "avx2", kAvx2Only},
      {Extensions{VectorWidth::kAvx2, false, true}, "avx2",
       Extensions{VectorWidth::kAvx2, false, true}},
      {kOldest, "avx512", kOldest},
      {kAll, "AVX2", std::nullopt},
      {kAll, "sse", std::nullopt},
      {kAll, "avx2 ", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cappedExtensions(c.processor, c.setting), c.capped)
        << (c.setting ? std::string(*c.setting) : "unset") << " on " << nameOf(c.processor.vectors);
  }
}

TEST(ExtensionLevelsTest, FromPortableToTheProcessorsOwn) {
  const Extensions all{VectorWidth::kAvx512, true, true};
  const std::vector<Extensions> levels = extensionLevels(all);
  // Stops the test here on a wrong size, as the indexing below would read past a shorter vector.
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0], Extensions{});
  // The outer parentheses keep the macro from splitting its argument at the commas in the braces.
  EXPECT_EQ(levels[1], (Extensions{VectorWidth::kAvx2, true, true}));
  EXPECT_EQ(levels[2], all);
  EXPECT_EQ(extensionLevels(Extensions{}), std::vector<Extensions>{Extensions{}});
}

}  // namespace
}  // namespace testgen
