/*
 * Builds the wording for an input's first fault or failed read and puts it on standard error. The
 * callers' path goes through inputName first, and reportInput then turns a read's result into a
 * printed line and a verdict. Only the read failure goes out through printError and so carries the
 * tool's name; a fault starts with the input's.
 */
#include "tools/messages.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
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

// One write, so that the lines of tools that share a terminal do not mix,
// and no allocation, so that a tool out of memory can still say so.
void printError(std::string_view tool, std::string_view text, std::string_view more) {
  constexpr std::string_view kColon = ": ";
  constexpr std::string_view kLineFeed = "\n";
  const std::string_view parts[] = {tool, kColon, text, more, kLineFeed};
  iovec pieces[std::size(parts)];
  for (size_t i = 0; i < std::size(parts); ++i) {
    // writev only reads the pieces; the cast is there because iovec has no const form.
    pieces[i] = {const_cast<char*>(parts[i].data()), parts[i].size()};
  }
  // Text still held by stdio must go out first, since writev bypasses its buffer and would
  // overtake it.
  std::fflush(stderr);
  [[maybe_unused]] const ssize_t written =
      ::writev(STDERR_FILENO, pieces, static_cast<int>(std::size(pieces)));
}

InputVerdict reportInput(std::string_view tool, std::string_view name, const InputResult& result) {
  if (const Fault* fault = std::get_if<Fault>(&result)) {
    // The line feed is joined on beforehand so that one fwrite hands over the whole line.
    const std::string line = faultMessage(name, *fault) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return InputVerdict::kInvalid;
  }
  if (const ReadFailure* failure = std::get_if<ReadFailure>(&result)) {
    printError(tool, readFailureMessage(name, *failure));
    return InputVerdict::kUnreadable;
  }
  return InputVerdict::kValid;
}

}  // namespace testgen
