// The first fault of an input of the test file format, as the format's reader
// finds it and the tools report it.

#ifndef FORMAT_FAULT_H_
#define FORMAT_FAULT_H_

#include <cstdint>
#include <string>

namespace testgen {

struct Fault {
  uint64_t line;        // 1-based
  uint64_t column;      // 1-based, in bytes of the line
  std::string message;  // "expected ..., found ..."
};

}  // namespace testgen

#endif  // FORMAT_FAULT_H_
