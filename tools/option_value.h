// An option that takes a value, as the tools read their command lines:
// "--rows=1:50", or "--rows 1:50" and "-o OUT" with the value the next
// argument.

#ifndef TOOLS_OPTION_VALUE_H_
#define TOOLS_OPTION_VALUE_H_

#include <optional>
#include <string_view>

namespace testgen {

struct OptionWithValue {
  std::string_view name;
  // The value, where the argument holds it after "=".
  std::optional<std::string_view> value;
};

// The name of the option that `argument` is, and its value where a long
// option holds it ("--name=value").
OptionWithValue splitOption(std::string_view argument);

// The option's value: the one it holds, or else the argument after argv[i],
// which `i` then moves to. Nothing where it holds none and none follows.
std::optional<std::string_view> takeValue(const OptionWithValue& option, int argc, char** argv,
                                          int& i);

}  // namespace testgen

#endif  // TOOLS_OPTION_VALUE_H_
