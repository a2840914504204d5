// The instruction set extensions that the fast code may use. They are decided
// once, when a program starts, from what the processor runs and the setting of
// GEN_VECTORS, and the form of every kernel that has vector forms is chosen
// from them then: one binary runs on every x86-64 processor, and any narrower
// path can be made to run for checking and comparing.

#ifndef CPU_EXTENSIONS_H_
#define CPU_EXTENSIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testgen {

// The widest vectors a kernel may use; each width includes the narrower ones.
enum class VectorWidth {
  kPortable,  // plain C++, as on the oldest x86-64 processor
  kAvx2,
  kAvx512,  // AVX-512 with its byte and word instructions (F and BW)
};

struct Extensions {
  VectorWidth vectors = VectorWidth::kPortable;
  bool bmi2 = false;    // bit deposit and extraction
  bool popcnt = false;  // population count

  bool operator==(const Extensions&) const = default;
};

// The environment variable that caps the extensions, and its values.
inline constexpr std::string_view kVectorsVariable = "GEN_VECTORS";
inline constexpr std::string_view kVectorsValues = "portable, avx2 or avx512";

// What this processor runs, asked of it directly.
Extensions processorExtensions();

// The extensions that `setting`, a value of GEN_VECTORS, leaves of those of
// `processor`: "portable" none, "avx2" AVX2 with BMI2 and POPCNT where the
// processor has them, "avx512" all of them; the widest that both the value
// and the processor allow. No setting (or an empty one) leaves them all.
// Nothing for any other value.
std::optional<Extensions> cappedExtensions(Extensions processor,
                                           std::optional<std::string_view> setting);

// What GEN_VECTORS, in this process's environment, leaves of the extensions
// of `processor`, as cappedExtensions does; nothing where its value is
// unknown, and `unknown` then says so, to be printed as it is.
std::optional<Extensions> extensionsOfEnvironment(Extensions processor, std::string& unknown);

// Every level of extensions that `processor` runs, from the portable one to
// all of its own, each as cappedExtensions gives it.
std::vector<Extensions> extensionLevels(Extensions processor);

// "portable", "avx2" or "avx512".
std::string_view nameOf(VectorWidth width);

}  // namespace testgen

#endif  // CPU_EXTENSIONS_H_
