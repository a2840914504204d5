#include "core/failure.h"

#include <charconv>
#include <cstring>

namespace testgen {

namespace {

std::string_view describe(Operation operation) {
  switch (operation) {
    case Operation::kCreate:
      return "creation of ";
    case Operation::kWrite:
      return "write to ";
    case Operation::kClose:
      return "close of ";
    case Operation::kAllocate:
      return "allocation of ";
  }
  return "";
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

size_t formatReport(const Failure& failure, char* out) {
  char* p = put(out, "Runtime error ");
  p = std::to_chars(p, p + 12, failure.code).ptr;
  p = put(p, " at ");
  p = put(p, describe(failure.operation));
  // Targets are file names of the suite or fixed words; clip anything longer
  // rather than overrun the line.
  std::string_view target = failure.target.substr(0, 100);
  p = put(p, target);
  p = put(p, ".\r\n");
  return static_cast<size_t>(p - out);
}

}  // namespace testgen
