/*
 * Separates an option's name from its value, which takeValue then finds in the same argument or
 * the next.
 */
#include "tools/option_value.h"

namespace testgen {

OptionWithValue splitOption(std::string_view argument) {
  if (const size_t equals = argument.find('=');
      argument.starts_with("--") && equals != std::string_view::npos) {
    // Only the first "=" splits: "--output=a=b" gives "--output" and "a=b".
    return {argument.substr(0, equals), argument.substr(equals + 1)};
  }
  return {argument, std::nullopt};
}

std::optional<std::string_view> takeValue(const OptionWithValue& option, int argc, char** argv,
                                          int& i) {
  if (option.value) return option.value;
  if (i + 1 == argc) return std::nullopt;
  return std::string_view(argv[++i]);
}

}  // namespace testgen
