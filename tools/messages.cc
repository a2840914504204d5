/*
 * Turns the outcome of reading an input into the text and the verdict that the tools share.
 * reportInput looks at which alternative the result holds, has the matching helper word it and
 * writes the line to standard error. A result that is neither a fault nor a read failure prints
 * nothing and counts as valid.
 */
#include "tools/messages.h"

#include <cstdio>
#include <cstring>
#include <variant>

namespace testgen {

namespace {

constexpr std::string_view kStandardInputName = "<stdin>";

}  // namespace

std::string_view inputName(std::string_view path) {
  return path == kStandardInputPath ? kStandardInputName : path;
}

std::string faultMessage(std::string_view name, const Fault& fault) {
  return std::string(name) + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) +
         ": " + fault.message;
}

std::string readFailureMessage(std::string_view name, const ReadFailure& failure) {
  const std::string_view what =
      failure.step == ReadFailure::Step::kOpen ? "cannot open" : "cannot read";
  return std::string(name) + ": " + std::string(what) + ": " + std::strerror(failure.error);
}

// One write, so that the lines of tools that share a terminal do not mix.
void printError(std::string_view tool, std::string_view text) {
  const std::string line = std::string(tool) + ": " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

InputVerdict reportInput(std::string_view tool, std::string_view name, const InputResult& result) {
  if (const Fault* fault = std::get_if<Fault>(&result)) {
    const std::string line = faultMessage(name, *fault) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return InputVerdict::kInvalid;
  }
  // A fault's line starts with the input's name, but a read failure goes through printError and so
  // has the tool's name first.
  if (const ReadFailure* failure = std::get_if<ReadFailure>(&result)) {
    printError(tool, readFailureMessage(name, *failure));
    return InputVerdict::kUnreadable;
  }
  return InputVerdict::kValid;
}

}  // namespace testgen
